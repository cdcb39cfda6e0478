// Eigen-decomposition of the covariance C = Z'Z / n of a centred, scaled data
// matrix Z (n samples x p variables, 0-based), in double precision.
//
// PreciseCovarianceEigen forms C with one symmetric rank-n update and solves it
// with LAPACK's divide-and-conquer dsyevd; when p > n it decomposes the n x n
// Gram matrix ZZ' / n instead, which has the same non-zero eigenvalues, maps each
// eigenvector u to v = Z'u / sqrt(n lambda), and refines the mapped vectors by one
// Rayleigh-Ritz step on their span (an exact invariant subspace of C), so that
// they are orthonormal and have small residuals even for eigenvalues far below
// the largest. Both routes return k = min(n, p) factors (fewer when maxComponents
// asks for fewer): beyond min(n, p) every eigenvalue of C is 0 and its vectors
// are arbitrary. Eigenvalues come largest first; any with |lambda| <= p * eps *
// lambda_1 is set to exactly 0, and the vectors of those are still orthonormal
// to all others (on the Gram route they complete the basis through a Householder
// QR). Every eigenvector is turned so that its first component is not negative,
// the rule of the classic decomposition. Scores are Z V.
//
// ClassicCovarianceEigen runs the classic Jacobi PrincipalFactors (tolerance 1e-6)
// on the same C, for results comparable with the classic analysis; it takes at
// most 300 variables and returns all p factors as that routine computed them.
#pragma once

#include <Eigen/Core>

#include "numeric/errors.h"

namespace vantor {

class DecompositionError : public Exception {
 public:
  using Exception::Exception;
};

// The iteration of a decomposition did not converge: the one failure every
// route reports the same way (the analysis turns it into its NonConvergence
// outcome), whatever solver ran.
class NonConvergenceError : public DecompositionError {
 public:
  NonConvergenceError() : DecompositionError("Non-convergence of eigenvalue computation") {}
};

// The most variables the classic decomposition takes.
inline constexpr int kClassicMaxVariables = 300;

struct SymmetricEigen {
  Eigen::VectorXd values;   // k, largest first
  Eigen::MatrixXd vectors;  // p x k, one eigenvector per column
  Eigen::MatrixXd scores;   // n x k, Z * vectors
  bool gramRoute = false;   // decomposed through the n x n Gram matrix
};

// maxComponents: -1 for all min(n, p) factors, otherwise at least 1.
SymmetricEigen PreciseCovarianceEigen(const Eigen::MatrixXd& Z, int maxComponents = -1);

// The two routes on their own, whatever the shape (PreciseCovarianceEigen picks
// the Gram route exactly when p > n), for checking one against the other.
SymmetricEigen CovarianceRouteEigen(const Eigen::MatrixXd& Z, int maxComponents = -1);
SymmetricEigen GramRouteEigen(const Eigen::MatrixXd& Z, int maxComponents = -1);

// The eigenpairs of the symmetric matrix `a` (its lower triangle is read) by
// LAPACK's dsyevd: `a` is overwritten with the eigenvectors, one per column, and
// `ascending` gets the eigenvalues, smallest first. NonConvergenceError when
// dsyevd does not converge.
void SolveSymmetricAscending(Eigen::MatrixXd& a, Eigen::VectorXd& ascending);

// The eigenpairs of a covariance matrix C (p x p, lower triangle read, `C` is
// overwritten) by the rules above: every eigenvalue, largest first, those within
// rounding of 0 set to 0, each vector turned so its first component is not
// negative; no scores. The covariance route is this on Z'Z / n; a caller that
// forms C itself (merged over blocks of samples) gets the same rules.
SymmetricEigen CovarianceMatrixEigen(Eigen::MatrixXd& C);

// C = Z'Z / n, both triangles filled.
Eigen::MatrixXd CovarianceOf(const Eigen::MatrixXd& Z);

SymmetricEigen ClassicCovarianceEigen(const Eigen::MatrixXd& Z);
// The same on a covariance matrix formed by the caller; no scores.
SymmetricEigen ClassicCovarianceMatrixEigen(const Eigen::MatrixXd& C);

}  // namespace vantor
