#include "numeric/eigen_precise.h"

#include <Eigen/Eigenvalues>
#include <Eigen/QR>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "numeric/jacobi.h"
#include "numeric/matrices.h"

// Eigen's SelfAdjointEigenSolver rather than LAPACKE dsyevd on OpenBLAS: for the
// 300 x 300 problem the two measured within 10% of each other on one core here
// (bench/eigen_bench.cc, figures in its header), and Eigen adds no library to
// the build, keeps the results the same on every machine (no run-time choice of
// kernels or thread count) and is already what the tests check against.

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

// A self-adjoint matrix's eigenpairs, largest first.
void SolveDescending(const MatrixXd& A, VectorXd& values, MatrixXd& vectors) {
  Eigen::SelfAdjointEigenSolver<MatrixXd> solver(A);
  if (solver.info() != Eigen::Success)
    throw DecompositionError("Non-convergence of eigenvalue computation");
  values = solver.eigenvalues().reverse();
  vectors = solver.eigenvectors().rowwise().reverse();
}

// Below this an eigenvalue cannot be told from rounding in a p x p problem.
double ZeroThreshold(Index p, double largest) {
  return static_cast<double>(p) * std::numeric_limits<double>::epsilon() * std::max(largest, 0.0);
}

void Finish(const MatrixXd& Z, SymmetricEigen& result) {
  for (Index c = 0; c < result.vectors.cols(); ++c)
    if (result.vectors(0, c) < 0) result.vectors.col(c) = -result.vectors.col(c);
  result.scores.noalias() = Z * result.vectors;
}

}  // namespace

MatrixXd CovarianceOf(const MatrixXd& Z) {
  const Index p = Z.cols();
  MatrixXd C = MatrixXd::Zero(p, p);
  C.selfadjointView<Eigen::Lower>().rankUpdate(Z.transpose(), 1.0 / static_cast<double>(Z.rows()));
  C.triangularView<Eigen::StrictlyUpper>() = C.transpose();
  return C;
}

SymmetricEigen CovarianceRouteEigen(const MatrixXd& Z, int maxComponents) {
  CheckInput(Z, maxComponents);
  const Index p = Z.cols(), k = FactorCount(Z, maxComponents);
  VectorXd values;
  MatrixXd vectors;
  SolveDescending(CovarianceOf(Z), values, vectors);
  SymmetricEigen result;
  result.values = values.head(k);
  result.vectors = vectors.leftCols(k);
  const double threshold = ZeroThreshold(p, values(0));
  for (Index i = 0; i < k; ++i)
    if (std::abs(result.values(i)) <= threshold) result.values(i) = 0;
  Finish(Z, result);
  return result;
}

SymmetricEigen GramRouteEigen(const MatrixXd& Z, int maxComponents) {
  CheckInput(Z, maxComponents);
  const Index n = Z.rows(), p = Z.cols(), k = FactorCount(Z, maxComponents);
  const double dn = static_cast<double>(n);

  MatrixXd G = MatrixXd::Zero(n, n);
  G.selfadjointView<Eigen::Lower>().rankUpdate(Z, 1.0 / dn);
  G.triangularView<Eigen::StrictlyUpper>() = G.transpose();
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
  MatrixXd mapped = Z.transpose() * gramVectors.leftCols(r);
  for (Index c = 0; c < r; ++c)
    mapped.col(c) /= std::sqrt(dn * gramValues(c));
  const Eigen::HouseholderQR<MatrixXd> qr(mapped);
  const MatrixXd basis = qr.householderQ() * MatrixXd::Identity(p, r);
  const MatrixXd projected = Z * basis;
  MatrixXd small = MatrixXd::Zero(r, r);
  small.selfadjointView<Eigen::Lower>().rankUpdate(projected.transpose(), 1.0 / dn);
  small.triangularView<Eigen::StrictlyUpper>() = small.transpose();
  VectorXd values;
  MatrixXd rotation;
  SolveDescending(small, values, rotation);

  const Index carried = std::min(r, k);
  result.values.head(carried) = values.head(carried);
  result.vectors.leftCols(carried).noalias() = basis * rotation.leftCols(carried);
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
  return Z.cols() > Z.rows() ? GramRouteEigen(Z, maxComponents)
                             : CovarianceRouteEigen(Z, maxComponents);
}

SymmetricEigen ClassicCovarianceEigen(const MatrixXd& Z) {
  CheckInput(Z, -1);
  const Index pIndex = Z.cols();
  if (pIndex > kClassicMaxVariables)
    throw DecompositionError("The classic decomposition takes at most " +
                             std::to_string(kClassicMaxVariables) + " variables, not " +
                             std::to_string(pIndex) + "; choose the precise decomposition");
  const int p = static_cast<int>(pIndex);
  const MatrixXd C = CovarianceOf(Z);
  TMatrix R, V, F;
  TVector lambda;
  SizeMatrix(R, p, p);
  SizeMatrix(V, p, p);
  SizeMatrix(F, p, p);
  SizeVector(lambda, p);
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j)
      R[i][j] = C(i - 1, j - 1);
  if (PrincipalFactors(R, 1, p, lambda, V, F) != kJacobiConverged)
    throw DecompositionError("Non-convergence of eigenvalue computation");

  SymmetricEigen result;
  result.values.resize(p);
  result.vectors.resize(p, p);
  for (int f = 1; f <= p; ++f) {
    result.values(f - 1) = lambda[f];
    for (int v = 1; v <= p; ++v)
      result.vectors(v - 1, f - 1) = V[f][v];
  }
  // PrincipalFactors has already turned each row by the same rule.
  result.scores.noalias() = Z * result.vectors;
  return result;
}

}  // namespace vantor
