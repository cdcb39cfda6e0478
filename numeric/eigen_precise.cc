#include "numeric/eigen_precise.h"

#include <cblas.h>
#include <lapack.h>

#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "numeric/blas_threads.h"
#include "numeric/jacobi.h"
#include "numeric/matrices.h"

// The eigenproblems go to LAPACK's dsyevd (divide and conquer) in OpenBLAS rather
// than to Eigen's SelfAdjointEigenSolver: for 300 variables from 1000 samples
// (bench/eigen_bench.cc, release build, one OpenBLAS thread, 2.1 GHz shared
// machine) dsyevd took 6.5 ms and Eigen's solver 26 ms, close to the 30 ms the
// whole decomposition may take. dsyevr (MRRR) was no faster (7.4 ms) and its
// vectors can lose orthogonality on clustered eigenvalues. OpenBLAS picks its
// kernels for the processor at run time, so the last bits of a result may differ
// between machines; the properties the tests check do not. The products go to
// OpenBLAS too (dsyrk, dgemm): built for any x86-64, Eigen's own kernels use SSE2
// only and took 5 ms for the covariance and 13 ms for the scores, two thirds of
// the whole decomposition. dsyevd is called through its Fortran interface, which
// OpenBLAS carries itself: the LAPACKE wrapper library would load reference
// LAPACK, its test-matrix library and a second BLAS with it, about 2.5 ms of
// every start-up, for a routine that is only a workspace query away.

namespace vantor {
namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

void CheckInput(const MatrixXd& Z, int maxComponents) {
  if (Z.rows() == 0 || Z.cols() == 0)
    throw std::invalid_argument("Covariance decomposition of an empty matrix (" +
                                std::to_string(Z.rows()) + " x " + std::to_string(Z.cols()) + ")");
  if (maxComponents == 0 || maxComponents < -1)
    throw std::invalid_argument(
        "Covariance decomposition: maxComponents must be -1 or at least "
        "1, not " +
        std::to_string(maxComponents));
  for (Index j = 0; j < Z.cols(); ++j)
    for (Index i = 0; i < Z.rows(); ++i)
      if (!std::isfinite(Z(i, j)))
        throw DecompositionError(
            "The matrix to decompose holds a value that is not a finite "
            "number (sample " +
            std::to_string(i + 1) + ", variable " + std::to_string(j + 1) + ")");
}

Index FactorCount(const MatrixXd& Z, int maxComponents) {
  const Index k = std::min(Z.rows(), Z.cols());
  return maxComponents < 0 ? k : std::min<Index>(k, maxComponents);
}

// A symmetric matrix's eigenpairs, largest first; only the lower triangle is read.
void SolveDescending(const MatrixXd& A, VectorXd& values, MatrixXd& vectors) {
  MatrixXd work = A;  // dsyevd overwrites it with the eigenvectors
  VectorXd ascending;
  SolveSymmetricAscending(work, ascending);
  values = ascending.reverse();
  vectors = work.rowwise().reverse();
}

// Below this an eigenvalue cannot be told from rounding in a p x p problem.
double ZeroThreshold(Index p, double largest) {
  return static_cast<double>(p) * std::numeric_limits<double>::epsilon() * std::max(largest, 0.0);
}

int BlasSize(Index size) {
  return static_cast<int>(size);
}

// alpha * A'A (transposed) or alpha * AA', both triangles filled.
MatrixXd SymmetricProduct(const MatrixXd& A, double alpha, bool transposed) {
  const Index order = transposed ? A.cols() : A.rows();
  const Index inner = transposed ? A.rows() : A.cols();
  MatrixXd C = MatrixXd::Zero(order, order);
  if (order == 0) return C;
  cblas_dsyrk(CblasColMajor, CblasLower, transposed ? CblasTrans : CblasNoTrans, BlasSize(order),
              BlasSize(inner), alpha, A.data(), BlasSize(std::max<Index>(A.rows(), 1)), 0.0,
              C.data(), BlasSize(order));
  C.triangularView<Eigen::StrictlyUpper>() = C.transpose();
  return C;
}

MatrixXd Product(const MatrixXd& A, const MatrixXd& B) {
  MatrixXd P(A.rows(), B.cols());
  if (P.size() == 0) return P;
  cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, BlasSize(A.rows()), BlasSize(B.cols()),
              BlasSize(A.cols()), 1.0, A.data(), BlasSize(A.rows()), B.data(), BlasSize(B.rows()),
              0.0, P.data(), BlasSize(P.rows()));
  return P;
}

void TurnVectors(MatrixXd& vectors) {
  for (Index c = 0; c < vectors.cols(); ++c)
    if (vectors(0, c) < 0) vectors.col(c) = -vectors.col(c);
}

void Finish(const MatrixXd& Z, SymmetricEigen& result) {
  TurnVectors(result.vectors);
  result.scores = Product(Z, result.vectors);
}

}  // namespace

void SolveSymmetricAscending(MatrixXd& a, VectorXd& ascending) {
  const lapack_int order = static_cast<lapack_int>(a.rows());
  ascending.resize(a.rows());
  if (order == 0) return;
  const char jobz = 'V', uplo = 'L';
  lapack_int info = 0;
  // The first call only asks for the sizes of the workspaces.
  double workSize = 0;
  lapack_int iworkSize = 0, query = -1;
  LAPACK_dsyevd(&jobz, &uplo, &order, a.data(), &order, ascending.data(), &workSize, &query,
                &iworkSize, &query, &info);
  if (info == 0) {
    const lapack_int lwork = static_cast<lapack_int>(workSize);
    const lapack_int liwork = iworkSize;
    VectorXd work(lwork);
    Eigen::Matrix<lapack_int, Eigen::Dynamic, 1> iwork(liwork);
    LAPACK_dsyevd(&jobz, &uplo, &order, a.data(), &order, ascending.data(), work.data(), &lwork,
                  iwork.data(), &liwork, &info);
  }
  if (info < 0) throw std::logic_error("dsyevd: argument " + std::to_string(-info));
  if (info > 0) throw NonConvergenceError();
}

MatrixXd CovarianceOf(const MatrixXd& Z) {
  return SymmetricProduct(Z, 1.0 / static_cast<double>(Z.rows()), true);
}

SymmetricEigen CovarianceMatrixEigen(MatrixXd& C) {
  const Index p = C.rows();
  SymmetricEigen result;
  if (p == 0) return result;
  VectorXd ascending;
  SolveSymmetricAscending(C, ascending);
  result.values = ascending.reverse();
  result.vectors = C.rowwise().reverse();
  C = MatrixXd();
  const double threshold = ZeroThreshold(p, result.values(0));
  for (Index i = 0; i < p; ++i)
    if (std::abs(result.values(i)) <= threshold) result.values(i) = 0;
  TurnVectors(result.vectors);
  return result;
}

SymmetricEigen CovarianceRouteEigen(const MatrixXd& Z, int maxComponents) {
  CheckInput(Z, maxComponents);
  const Index k = FactorCount(Z, maxComponents);
  MatrixXd C = CovarianceOf(Z);
  SymmetricEigen result = CovarianceMatrixEigen(C);
  result.values.conservativeResize(k);
  result.vectors.conservativeResize(Eigen::NoChange, k);
  result.scores = Product(Z, result.vectors);
  return result;
}

SymmetricEigen GramRouteEigen(const MatrixXd& Z, int maxComponents) {
  CheckInput(Z, maxComponents);
  const Index n = Z.rows(), p = Z.cols(), k = FactorCount(Z, maxComponents);
  const double dn = static_cast<double>(n);

  const MatrixXd G = SymmetricProduct(Z, 1.0 / dn, false);
  VectorXd gramValues;
  MatrixXd gramVectors;
  SolveDescending(G, gramValues, gramVectors);

  const double threshold = ZeroThreshold(p, gramValues(0));
  Index r = 0;
  while (r < n && gramValues(r) > threshold)
    ++r;

  SymmetricEigen result;
  result.gramRoute = true;
  result.values = VectorXd::Zero(k);
  result.vectors.resize(p, k);
  if (r == 0) {
    result.vectors = MatrixXd::Identity(p, k);
    Finish(Z, result);
    return result;
  }

  // v = Z'u / sqrt(n lambda) loses orthogonality as eps * lambda_1 / lambda; the
  // span of the mapped vectors is still (to rounding) the row space of Z, an
  // invariant subspace of C, so the eigenpairs of C restricted to an orthonormal
  // basis of it are eigenpairs of C to full accuracy.
  MatrixXd mapped = Z.transpose() * gramVectors.leftCols(r);  // p x r, r <= n < p: small
  for (Index c = 0; c < r; ++c)
    mapped.col(c) /= std::sqrt(dn * gramValues(c));
  const Eigen::HouseholderQR<MatrixXd> qr(mapped);
  const MatrixXd basis = qr.householderQ() * MatrixXd::Identity(p, r);
  const MatrixXd small = SymmetricProduct(Product(Z, basis), 1.0 / dn, true);
  VectorXd values;
  MatrixXd rotation;
  SolveDescending(small, values, rotation);

  const Index carried = std::min(r, k);
  result.values.head(carried) = values.head(carried);
  result.vectors.leftCols(carried) = Product(basis, rotation.leftCols(carried));
  const double refinedThreshold = ZeroThreshold(p, values(0));
  for (Index i = 0; i < carried; ++i)
    if (std::abs(result.values(i)) <= refinedThreshold) result.values(i) = 0;
  if (k > r) {
    // The null space of C: the remaining columns of the full Q are orthonormal
    // and orthogonal to the row space of Z.
    MatrixXd pick = MatrixXd::Zero(p, k - r);
    for (Index c = 0; c < k - r; ++c)
      pick(r + c, c) = 1;
    result.vectors.rightCols(k - r) = qr.householderQ() * pick;
  }
  Finish(Z, result);
  return result;
}

SymmetricEigen PreciseCovarianceEigen(const MatrixXd& Z, int maxComponents) {
  const double n = static_cast<double>(Z.rows()), p = static_cast<double>(Z.cols());
  const double m = std::min(n, p);
  const BlasThreadsFor threads(n * p * m + m * m * m);
  return Z.cols() > Z.rows() ? GramRouteEigen(Z, maxComponents)
                             : CovarianceRouteEigen(Z, maxComponents);
}

namespace {

void CheckClassicSize(Index p) {
  if (p > kClassicMaxVariables)
    throw DecompositionError("The classic decomposition takes at most " +
                             std::to_string(kClassicMaxVariables) + " variables, not " +
                             std::to_string(p) + "; choose the precise decomposition");
}

}  // namespace

SymmetricEigen ClassicCovarianceMatrixEigen(const MatrixXd& C) {
  CheckClassicSize(C.rows());
  const int p = static_cast<int>(C.rows());
  TMatrix R, V, F;
  TVector lambda;
  SizeMatrix(R, p, p);
  SizeMatrix(V, p, p);
  SizeMatrix(F, p, p);
  SizeVector(lambda, p);
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j)
      R[i][j] = C(i - 1, j - 1);
  if (PrincipalFactors(R, 1, p, lambda, V, F) != kJacobiConverged) throw NonConvergenceError();

  SymmetricEigen result;
  result.values.resize(p);
  result.vectors.resize(p, p);
  for (int f = 1; f <= p; ++f) {
    result.values(f - 1) = lambda[f];
    for (int v = 1; v <= p; ++v)
      result.vectors(v - 1, f - 1) = V[f][v];
  }
  // PrincipalFactors has already turned each row by the same rule.
  return result;
}

SymmetricEigen ClassicCovarianceEigen(const MatrixXd& Z) {
  CheckInput(Z, -1);
  CheckClassicSize(Z.cols());
  SymmetricEigen result = ClassicCovarianceMatrixEigen(CovarianceOf(Z));
  result.scores = Product(Z, result.vectors);
  return result;
}

}  // namespace vantor
