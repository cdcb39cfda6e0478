// Descriptive statistics and scaling over a data matrix X[variable][sample].
//
// Variables Lb..Ub, samples FirstSample..N; n = N - FirstSample + 1 divides every
// mean, standard deviation and covariance (population formulas). Every running
// sum is a double, rounded after each addition, with the terms formed in 80-bit
// extended precision; loops ascend, which fixes the order of the additions. The
// caller sizes every output; only the indices named are written. A floating-point
// fault ends a routine at the failing element (elements stored before it keep
// their new values) with EInvalidOp, EZeroDivide or EOverflow.
//
// The covariance and the projection spread whole output elements over the threads
// `parallelism` allows; each element is summed by one thread in the order above, so
// the results are the same bits whatever the thread count.
#pragma once

#include "numeric/matrices.h"
#include "numeric/parallel_for.h"

namespace vantor {

// The first sample the statistics take into account. Nothing ever changes it, and
// the worker threads of the statistics read it, so it is a constant.
inline constexpr int FirstSample = 1;

// M[i] := mean of X[i][FirstSample..N], for i = Lb..Ub.
void VariableMeans(const TMatrix& X, int N, int Lb, int Ub, TVector& M);

// S[i] := sqrt(sum of (X[i][j] - M[i])^2 / n), the means read from M.
void VariableStdDevs(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TVector& S);

// C[i][j] := sum of (X[i][k] - M[i]) * (X[j][k] - M[j]) / n over the upper triangle
// with the diagonal; the lower triangle is then copied from it.
void CovarianceMatrix(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TMatrix& C,
                      const Parallelism& parallelism = {});

// R[i][i] := 1.0; R[i][j] = R[j][i] := C[i][j] / sqrt(C[i][i] * C[j][j]) for j > i.
// Reads only the diagonal and upper triangle of C.
void CorrelationMatrix(const TMatrix& C, int Lb, int Ub, TMatrix& R);

// Z[i][j] := (X[i][j] - M[i]) / D[i].
void ScaleData(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, const TVector& D,
               TMatrix& Z);

// P[i][j] := sum over k = Lb..Ub of B[i][k] * A[k][j], the running sum kept in P[i][j].
// P is distinct from A and B.
void ProjectData(const TMatrix& A, int N, int Lb, int Ub, const TMatrix& B, TMatrix& P,
                 const Parallelism& parallelism = {});

}  // namespace vantor
