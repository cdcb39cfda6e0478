// The precise covariance decomposition, checked by its properties and against
// independent solvers (Eigen's JacobiSVD of the data, the Jacobi rotations of
// JacobiEigen at a tight tolerance), on tall, wide and rank-deficient data.
#include "numeric/eigen_precise.h"

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <Eigen/SVD>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "numeric/jacobi.h"
#include "numeric/matrices.h"

namespace vantor {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// An n x p matrix of the given rank whose singular values fall geometrically
// from 1 to `smallest`: a wide spread is what strains the Gram route.
MatrixXd DataOfRank(int n, int p, int rank, double smallest, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  auto random = [&](int rows, int cols) {
    MatrixXd m(rows, cols);
    for (Eigen::Index i = 0; i < m.size(); ++i)
      m.data()[i] = normal(rng);
    return m;
  };
  const MatrixXd u =
      Eigen::HouseholderQR<MatrixXd>(random(n, rank)).householderQ() * MatrixXd::Identity(n, rank);
  const MatrixXd v =
      Eigen::HouseholderQR<MatrixXd>(random(p, rank)).householderQ() * MatrixXd::Identity(p, rank);
  VectorXd s(rank);
  for (int i = 0; i < rank; ++i)
    s(i) = rank == 1 ? 1.0 : std::pow(smallest, static_cast<double>(i) / (rank - 1));
  return u * s.asDiagonal() * v.transpose();
}

// Eigenvalues of Z'Z / n from the singular values of Z, padded with zeros.
VectorXd ReferenceValues(const MatrixXd& z, Eigen::Index k) {
  const VectorXd s = Eigen::JacobiSVD<MatrixXd>(z).singularValues();
  VectorXd values = VectorXd::Zero(k);
  for (Eigen::Index i = 0; i < std::min<Eigen::Index>(k, s.size()); ++i)
    values(i) = s(i) * s(i) / static_cast<double>(z.rows());
  return values;
}

// Everything a decomposition of `z` must satisfy, with `rank` non-zero eigenvalues.
void ExpectEigenProperties(const MatrixXd& z, const SymmetricEigen& e, int rank) {
  const Eigen::Index n = z.rows(), p = z.cols(), k = std::min(n, p);
  const MatrixXd c = z.transpose() * z / static_cast<double>(n);
  const VectorXd reference = ReferenceValues(z, k);
  const double norm = reference(0);
  ASSERT_EQ(e.values.size(), k);
  ASSERT_EQ(e.vectors.rows(), p);
  ASSERT_EQ(e.vectors.cols(), k);
  ASSERT_EQ(e.scores.rows(), n);
  ASSERT_EQ(e.scores.cols(), k);
  for (Eigen::Index i = 0; i < k; ++i) {
    SCOPED_TRACE("factor " + std::to_string(i + 1));
    if (i > 0) {
      EXPECT_GE(e.values(i - 1), e.values(i));
    }
    EXPECT_NEAR(e.values(i), reference(i), 1e-12 * norm);
    if (i >= rank) {
      EXPECT_EQ(e.values(i), 0.0);
    }
    EXPECT_LE((c * e.vectors.col(i) - e.values(i) * e.vectors.col(i)).norm(), 1e-12 * norm);
    EXPECT_GE(e.vectors(0, i), 0.0);
  }
  EXPECT_LE((e.vectors.transpose() * e.vectors - MatrixXd::Identity(k, k)).cwiseAbs().maxCoeff(),
            1e-12);
  // Scores are uncorrelated with the eigenvalues as variances.
  const MatrixXd scoreCovariance = e.scores.transpose() * e.scores / static_cast<double>(n);
  EXPECT_LE((scoreCovariance - MatrixXd(e.values.asDiagonal())).cwiseAbs().maxCoeff(),
            1e-12 * norm);
}

TEST(PreciseCovarianceEigen, PropertiesOnTallWideAndRankDeficientData) {
  struct Case {
    const char* name;
    int n, p, rank;
    double smallest;
  };
  const Case cases[] = {
      {"tall, full rank", 40, 12, 12, 1e-2},
      {"tall, rank 5", 40, 12, 5, 1e-1},
      {"square", 15, 15, 15, 1e-1},
      {"wide, full row rank", 10, 35, 10, 1e-2},
      {"wide, rank 4", 10, 35, 4, 1e-1},
      {"wide, eigenvalues over 10 decades", 20, 60, 20, 1e-5},
      {"single sample", 1, 5, 1, 1},
      {"single variable", 6, 1, 1, 1},
  };
  unsigned seed = 7;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const MatrixXd z = DataOfRank(t.n, t.p, t.rank, t.smallest, ++seed);
    const SymmetricEigen e = PreciseCovarianceEigen(z);
    EXPECT_EQ(e.gramRoute, t.p > t.n);
    ExpectEigenProperties(z, e, t.rank);
  }
}

TEST(PreciseCovarianceEigen, BothRoutesGiveTheSameEigenpairs) {
  for (auto [n, p, rank] : {std::tuple{30, 8, 8}, {8, 30, 8}, {12, 12, 6}, {9, 25, 3}}) {
    SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(p) + ", rank " + std::to_string(rank));
    const MatrixXd z = DataOfRank(n, p, rank, 0.05, static_cast<unsigned>(n * p));
    const SymmetricEigen covariance = CovarianceRouteEigen(z);
    const SymmetricEigen gram = GramRouteEigen(z);
    ExpectEigenProperties(z, covariance, rank);
    ExpectEigenProperties(z, gram, rank);
    ASSERT_EQ(covariance.values.size(), gram.values.size());
    EXPECT_LE((covariance.values - gram.values).cwiseAbs().maxCoeff(),
              1e-12 * covariance.values(0));
    // Distinct non-zero eigenvalues fix their vectors; the sign rule fixes the sign.
    for (int i = 0; i < rank; ++i)
      EXPECT_LE((covariance.vectors.col(i) - gram.vectors.col(i)).norm(), 1e-9) << "factor " << i;
  }
}

TEST(PreciseCovarianceEigen, HandCalculatedCases) {
  const double r2 = std::sqrt(0.5);
  {
    // C = [[1, 1], [1, 1]]: eigenvalues 2 and 0, vectors (1, 1)/sqrt2 and (1, -1)/sqrt2.
    MatrixXd z(2, 2);
    z << 1, 1, -1, -1;
    const SymmetricEigen e = PreciseCovarianceEigen(z);
    EXPECT_NEAR(e.values(0), 2.0, 1e-15);
    EXPECT_EQ(e.values(1), 0.0);
    EXPECT_NEAR(e.vectors(0, 0), r2, 1e-15);
    EXPECT_NEAR(e.vectors(1, 0), r2, 1e-15);
    EXPECT_NEAR(e.vectors(0, 1), r2, 1e-15);
    EXPECT_NEAR(e.vectors(1, 1), -r2, 1e-15);
    EXPECT_NEAR(e.scores(0, 0), 2 * r2, 1e-15);
    EXPECT_NEAR(e.scores(1, 0), -2 * r2, 1e-15);
  }
  {
    // C = diag(8/4, 2/4): the vectors are the axes, each up to a sign the rule leaves
    // alone when the first component is 0.
    MatrixXd z(4, 2);
    z << 2, 0, -2, 0, 0, 1, 0, -1;
    const SymmetricEigen e = PreciseCovarianceEigen(z);
    EXPECT_NEAR(e.values(0), 2.0, 1e-15);
    EXPECT_NEAR(e.values(1), 0.5, 1e-15);
    EXPECT_NEAR(std::abs(e.vectors(0, 0)), 1.0, 1e-15);
    EXPECT_NEAR(std::abs(e.vectors(1, 1)), 1.0, 1e-15);
    EXPECT_NEAR(e.scores(0, 0), 2.0, 1e-15);
  }
  {
    // Wide: C = the 3 x 3 matrix of ones, eigenvalue 3 with (1, 1, 1)/sqrt3, then 0.
    MatrixXd z(2, 3);
    z << 1, 1, 1, -1, -1, -1;
    const SymmetricEigen e = PreciseCovarianceEigen(z);
    ASSERT_TRUE(e.gramRoute);
    ASSERT_EQ(e.values.size(), 2);
    EXPECT_NEAR(e.values(0), 3.0, 1e-15);
    EXPECT_EQ(e.values(1), 0.0);
    for (int v = 0; v < 3; ++v)
      EXPECT_NEAR(e.vectors(v, 0), 1 / std::sqrt(3.0), 1e-15);
    EXPECT_NEAR(e.vectors.col(1).norm(), 1.0, 1e-15);
    EXPECT_NEAR(e.vectors.col(0).dot(e.vectors.col(1)), 0.0, 1e-15);
  }
}

TEST(PreciseCovarianceEigen, ZeroDataGivesZeroValuesAndAnOrthonormalBasis) {
  for (auto [n, p] : {std::pair{5, 3}, {3, 5}}) {
    const SymmetricEigen e = PreciseCovarianceEigen(MatrixXd::Zero(n, p));
    const Eigen::Index k = std::min(n, p);
    EXPECT_TRUE((e.values.array() == 0.0).all());
    EXPECT_LE((e.vectors.transpose() * e.vectors - MatrixXd::Identity(k, k)).norm(), 1e-15);
  }
}

TEST(PreciseCovarianceEigen, MaxComponentsKeepsTheLeadingFactors) {
  const MatrixXd z = DataOfRank(20, 8, 8, 0.1, 3);
  const SymmetricEigen all = PreciseCovarianceEigen(z);
  for (int wanted : {1, 3, 8, 50}) {
    const SymmetricEigen some = PreciseCovarianceEigen(z, wanted);
    const Eigen::Index k = std::min(wanted, 8);
    ASSERT_EQ(some.values.size(), k);
    EXPECT_EQ(some.vectors.cols(), k);
    EXPECT_EQ(some.scores.cols(), k);
    EXPECT_LE((some.values - all.values.head(k)).cwiseAbs().maxCoeff(), 1e-14);
  }
}

// The Jacobi rotations at a tight tolerance, an independent second solver.
TEST(PreciseCovarianceEigen, AgreesWithJacobiAtTightTolerance) {
  // Scaled so that C is of order 1: the Jacobi tolerance multiplies the squared
  // diagonal, so its meaning depends on the scale.
  const MatrixXd z = std::sqrt(30.0) * DataOfRank(30, 7, 7, 0.3, 11);
  const MatrixXd c = CovarianceOf(z);
  const int p = 7;
  TMatrix a, v;
  TVector lambda;
  SizeMatrix(a, p, p);
  SizeMatrix(v, p, p);
  SizeVector(lambda, p);
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j)
      a[i][j] = c(i - 1, j - 1);
  // The rotations leave off-diagonal elements of about 1e-12 of C's size, so a
  // tighter tolerance cannot be met.
  ASSERT_EQ(JacobiEigen(a, 1, p, 100, 1e-11, v, lambda), kJacobiConverged);
  const SymmetricEigen e = PreciseCovarianceEigen(z);
  for (int f = 1; f <= p; ++f) {
    EXPECT_NEAR(e.values(f - 1), lambda[f], 1e-12 * e.values(0)) << "factor " << f;
    for (int k = 1; k <= p; ++k)
      EXPECT_NEAR(e.vectors(k - 1, f - 1), v[f][k], 1e-9) << "factor " << f << " variable " << k;
  }
}

TEST(PreciseCovarianceEigen, CovarianceHasDivisorN) {
  MatrixXd z(3, 2);
  z << 1, 2, 0, -1, -1, -1;
  const MatrixXd c = CovarianceOf(z);
  EXPECT_DOUBLE_EQ(c(0, 0), 2.0 / 3);
  EXPECT_DOUBLE_EQ(c(1, 1), 6.0 / 3);
  EXPECT_DOUBLE_EQ(c(0, 1), 3.0 / 3);
  EXPECT_EQ(c(0, 1), c(1, 0));
}

TEST(ClassicCovarianceEigen, AgreesWithThePreciseDecompositionToItsTolerance) {
  const MatrixXd z = DataOfRank(25, 6, 6, 0.2, 5);
  const SymmetricEigen classic = ClassicCovarianceEigen(z);
  const SymmetricEigen precise = PreciseCovarianceEigen(z);
  ASSERT_EQ(classic.values.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(classic.values(i), precise.values(i), 1e-6 * precise.values(0));
    EXPECT_NEAR(std::abs(classic.vectors.col(i).dot(precise.vectors.col(i))), 1.0, 1e-6);
    EXPECT_GE(classic.vectors(0, i), 0.0);
  }
  EXPECT_LE((classic.scores - z * classic.vectors).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(CovarianceEigenErrors, KindsAndMessages) {
  MatrixXd nan = MatrixXd::Ones(3, 2);
  nan(1, 0) = std::nan("");
  try {
    PreciseCovarianceEigen(nan);
    ADD_FAILURE() << "no error";
  } catch (const DecompositionError& error) {
    EXPECT_STREQ(error.what(),
                 "The matrix to decompose holds a value that is not a finite number (sample 2, "
                 "variable 1)");
  }
  try {
    ClassicCovarianceEigen(MatrixXd::Zero(2, 301));
    ADD_FAILURE() << "no error";
  } catch (const DecompositionError& error) {
    EXPECT_STREQ(error.what(),
                 "The classic decomposition takes at most 300 variables, not 301; choose the "
                 "precise decomposition");
  }
  EXPECT_THROW(PreciseCovarianceEigen(MatrixXd(0, 3)), std::invalid_argument);
  EXPECT_THROW(PreciseCovarianceEigen(MatrixXd::Ones(3, 3), 0), std::invalid_argument);
  EXPECT_THROW(PreciseCovarianceEigen(MatrixXd::Ones(3, 3), -2), std::invalid_argument);
  // The root of the system's errors catches it too.
  EXPECT_THROW(PreciseCovarianceEigen(nan), Exception);
}

}  // namespace
}  // namespace vantor
