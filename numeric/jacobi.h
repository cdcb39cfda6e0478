// Eigen-decomposition of a real symmetric matrix by cyclic Jacobi rotations, and
// the principal factors of a correlation matrix.
//
// JacobiEigen works on A[Lb..Ub][Lb..Ub] in place (on return A holds the rotated,
// nearly diagonal matrix), writes the eigenvalues to Lambda (largest first) and
// the eigenvectors as the rows of V (each turned so that its first component is
// not negative). Sweeps stop when no off-diagonal element exceeds Tol times the
// sum of the squared diagonal taken at the start of the sweep. Results: 0, or -2
// when MaxIter + 1 sweeps did not converge (Lambda then in diagonal order, V
// unsorted). The caller sizes every output; nothing outside Lb..Ub is touched.
#pragma once

#include "numeric/matrices.h"

namespace vantor {

// Result codes of the decomposition.
constexpr int kJacobiConverged = 0;
constexpr int kJacobiNoConvergence = -2;

// What one decomposition did, for benchmarks and diagnostics.
struct JacobiCounters {
  long sweeps = 0;
  long rotations = 0;
};

int JacobiEigen(TMatrix& A, int Lb, int Ub, int MaxIter, double Tol, TMatrix& V, TVector& Lambda,
                JacobiCounters* counters = nullptr);

// Runs JacobiEigen(R, Lb, Ub, 100, 1e-6, V, Lambda) and, on success, the loadings
// F[i][j] := V[i][j] * sqrt(Lambda[i]). A negative eigenvalue (a singular
// correlation matrix yields tiny ones of either sign) gives loadings of 0 for its
// row rather than the root of a negative number; Lambda keeps it unchanged.
// Returns the result of JacobiEigen; F is untouched when it is not 0.
int PrincipalFactors(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V, TMatrix& F);

}  // namespace vantor
