// Jacobi eigen-decomposition and principal factors.
#include "numeric/jacobi.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "numeric/errors.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

using L = long double;
constexpr double kSentinel = -12345.0;
const double kRootHalf = 0.7071067811865476;

TMatrix Filled(int n) {
  return TMatrix(n + 1, TVector(n + 1, kSentinel));
}

// A one-based square matrix from zero-based rows; row 0 and column 0 hold the sentinel.
TMatrix OneBased(const std::vector<std::vector<double>>& rows) {
  TMatrix a = Filled(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j)
      a[i + 1][j + 1] = rows[i][j];
  }
  return a;
}

struct Decomposition {
  int result;
  TMatrix A, V;
  TVector Lambda;
  JacobiCounters counters;
};

Decomposition Decompose(TMatrix a, int n, int maxIter = 100, double tol = 1e-6) {
  Decomposition d{0, std::move(a), Filled(n), TVector(n + 1, kSentinel), {}};
  d.result = JacobiEigen(d.A, 1, n, maxIter, tol, d.V, d.Lambda, &d.counters);
  return d;
}

// One rotation of a 2 x 2 matrix [[p, q], [q, r]], written out directly from the
// method's formulas with 80-bit intermediates and a rounding of each named value.
struct Rotation2 {
  double akk, all, c, s;
};
Rotation2 ReferenceRotation(double p, double q, double r) {
  const double d = static_cast<double>(L(p) - L(r));
  double c, s;
  if (fabsl(L(d)) < 2.220446049250313e-16L) {
    c = static_cast<double>(sqrtl(0.5L));
    s = q >= 0 ? c : -c;
  } else {
    const double theta = static_cast<double>(L(d) / (2 * L(q)));
    const double t =
        static_cast<double>((theta >= 0 ? 1 : -1) * sqrtl(L(theta) * L(theta) + 1) - L(theta));
    c = static_cast<double>(1 / sqrtl(L(t) * L(t) + 1));
    s = static_cast<double>(L(c) * L(t));
  }
  const double c2 = static_cast<double>(L(c) * L(c)), s2 = static_cast<double>(L(s) * L(s)),
               cs = static_cast<double>(L(s) * L(c));
  return {static_cast<double>(L(p) * c2 + 2 * L(q) * cs + L(r) * s2),
          static_cast<double>(L(p) * s2 - 2 * L(q) * cs + L(r) * c2), c, s};
}

TEST(JacobiTest, RootOfOneHalfIsTheDoubleGiven) {
  EXPECT_EQ(static_cast<double>(sqrtl(0.5L)), kRootHalf);
}

// The 2 x 2 examples: one rotation, then a sweep that finds nothing left.
// Lambda and V must match the direct evaluation bit for bit.
TEST(JacobiTest, TwoByTwoMatchesADirectEvaluationBitForBit) {
  struct Case {
    double p, q, r;
    double lambda1, lambda2;  // the exact eigenvalues
  };
  const Case cases[] = {
      {2, 1, 2, 3.0, 1.0},                                // 45 degrees
      {1, -0.5, 1, 1.5, 0.5},                             // 45 degrees, negative sine
      {3, 1, 1, 2 + std::sqrt(2.0), 2 - std::sqrt(2.0)},  // theta = 1
      {1, 1, 3, 2 + std::sqrt(2.0), 2 - std::sqrt(2.0)},  // theta = -1, exchange
      {1 + std::ldexp(1.0, -52), 0.25, 1, 1.25, 0.75},    // d = 2^-52: general branch
      {1 + std::ldexp(1.0, -53), 0.25, 1, 1.25, 0.75},    // d < 2^-52: 45 degrees
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.p) + " " + std::to_string(k.q) + " " + std::to_string(k.r));
    Decomposition d = Decompose(OneBased({{k.p, k.q}, {k.q, k.r}}), 2);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.counters.sweeps, 2);
    EXPECT_EQ(d.counters.rotations, 1);

    const Rotation2 ref = ReferenceRotation(k.p, k.q, k.r);
    // V = J: rows (c, s) and (-s, c); then the larger eigenvalue first and the
    // first components made non-negative.
    double lambda[2] = {ref.akk, ref.all};
    double v[2][2] = {{ref.c, ref.s}, {-ref.s, ref.c}};
    if (lambda[1] > lambda[0]) {
      std::swap(lambda[0], lambda[1]);
      std::swap(v[0], v[1]);
    }
    for (auto& row : v) {
      if (!(row[0] >= 0)) row[0] = -row[0], row[1] = -row[1];
    }
    EXPECT_EQ(d.Lambda[1], lambda[0]);
    EXPECT_EQ(d.Lambda[2], lambda[1]);
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j)
        EXPECT_EQ(d.V[i + 1][j + 1], v[i][j]) << i << j;
    }
    EXPECT_NEAR(d.Lambda[1], k.lambda1, 4e-16 * k.lambda1);
    EXPECT_NEAR(d.Lambda[2], k.lambda2, 4e-16 * k.lambda1);
    EXPECT_EQ(d.Lambda[0], kSentinel);
    EXPECT_EQ(d.V[0][1], kSentinel);
    EXPECT_EQ(d.V[1][0], kSentinel);
  }
}

TEST(JacobiTest, TwoByTwoExactVectors) {
  Decomposition a = Decompose(OneBased({{2, 1}, {1, 2}}), 2);
  EXPECT_EQ(a.V[1], TVector({kSentinel, kRootHalf, kRootHalf}));
  EXPECT_EQ(a.V[2], TVector({kSentinel, kRootHalf, -kRootHalf}));
  Decomposition b = Decompose(OneBased({{1, -0.5}, {-0.5, 1}}), 2);
  EXPECT_EQ(b.V[1], TVector({kSentinel, kRootHalf, -kRootHalf}));
  EXPECT_EQ(b.V[2], TVector({kSentinel, kRootHalf, kRootHalf}));
  Decomposition c = Decompose(OneBased({{3, 1}, {1, 1}}), 2);
  const double cos22 = std::cos(M_PI / 8), sin22 = std::sin(M_PI / 8);
  EXPECT_NEAR(c.V[1][1], cos22, 1e-16);
  EXPECT_NEAR(c.V[1][2], sin22, 1e-16);
  EXPECT_NEAR(c.V[2][1], sin22, 1e-16);
  EXPECT_NEAR(c.V[2][2], -cos22, 1e-16);
}

TEST(JacobiTest, DiagonalAndIdentityNeedNoRotation) {
  Decomposition d = Decompose(OneBased({{1, 0}, {0, 5}}), 2);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.counters.sweeps, 1);
  EXPECT_EQ(d.counters.rotations, 0);
  EXPECT_EQ(d.Lambda, TVector({kSentinel, 5, 1}));
  EXPECT_EQ(d.V,
            TMatrix({{kSentinel, kSentinel, kSentinel}, {kSentinel, 0, 1}, {kSentinel, 1, 0}}));

  const int n = 5;
  TMatrix id = Filled(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      id[i][j] = i == j;
  }
  Decomposition e = Decompose(id, n);
  EXPECT_EQ(e.result, 0);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(e.Lambda[i], 1.0);
    for (int j = 1; j <= n; ++j)
      EXPECT_EQ(e.V[i][j], i == j ? 1.0 : 0.0);
  }
}

TEST(JacobiTest, OneIndexAndEmptyRange) {
  TMatrix a = OneBased({{-4.5}});
  Decomposition d = Decompose(a, 1);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.counters.sweeps, 1);
  EXPECT_EQ(d.Lambda[1], -4.5);
  EXPECT_EQ(d.V[1][1], 1.0);

  TMatrix b = Filled(2), v = Filled(2);
  TVector lambda(3, kSentinel);
  EXPECT_EQ(JacobiEigen(b, 2, 1, 5, 1e-6, v, lambda), 0);
  EXPECT_EQ(v, Filled(2));
  EXPECT_EQ(lambda, TVector(3, kSentinel));
  EXPECT_EQ(b, Filled(2));
}

TEST(JacobiTest, MaxIterZeroNeverConverges) {
  Decomposition d = Decompose(OneBased({{1, 0}, {0, 5}}), 2, 0);
  EXPECT_EQ(d.result, kJacobiNoConvergence);
  EXPECT_EQ(d.counters.sweeps, 1);
  EXPECT_EQ(d.Lambda, TVector({kSentinel, 1, 5}));  // diagonal order, not sorted
  EXPECT_EQ(d.V[1][1], 1.0);
  EXPECT_EQ(d.V[2][2], 1.0);

  // After its one sweep [[1, -0.5], [-0.5, 1]] is diagonal but neither sorted nor
  // turned: V is still J with a negative sine.
  Decomposition e = Decompose(OneBased({{1, -0.5}, {-0.5, 1}}), 2, 0);
  EXPECT_EQ(e.result, kJacobiNoConvergence);
  EXPECT_EQ(e.Lambda[1], e.A[1][1]);
  EXPECT_EQ(e.Lambda[2], e.A[2][2]);
  EXPECT_EQ(e.V[1][1], kRootHalf);
  EXPECT_EQ(e.V[1][2], -kRootHalf);
  EXPECT_EQ(e.V[2][1], kRootHalf);
}

// Largest first, V orthonormal, first components not negative, A.v = lambda.v,
// and the rotated matrix left in A.
void ExpectSoundDecomposition(const TMatrix& a0, const Decomposition& d, int n, double tol) {
  ASSERT_EQ(d.result, 0);
  double trace = 0, lambdaSum = 0, scale = 0, off = 0;
  for (int i = 1; i <= n; ++i) {
    trace += a0[i][i];
    lambdaSum += d.Lambda[i];
    for (int j = 1; j <= n; ++j) {
      scale = std::max(scale, std::fabs(a0[i][j]));
      if (i != j) off += d.A[i][j] * d.A[i][j];
    }
  }
  off = std::sqrt(off);  // Frobenius norm of the residue the stopping rule left
  const double rounding = 1e-13 * n * scale;
  EXPECT_NEAR(lambdaSum, trace, rounding);
  for (int i = 1; i <= n; ++i) {
    if (i < n) {
      EXPECT_GE(d.Lambda[i], d.Lambda[i + 1]);
    }
    EXPECT_GE(d.V[i][1], 0.0);
    for (int k = i; k <= n; ++k) {
      double dot = 0;
      for (int j = 1; j <= n; ++j)
        dot += d.V[i][j] * d.V[k][j];
      EXPECT_NEAR(dot, i == k ? 1.0 : 0.0, 1e-13 * n) << i << "," << k;
    }
    // || A0 v - lambda v || is bounded by the residue left off the diagonal.
    double residual = 0;
    for (int j = 1; j <= n; ++j) {
      double av = 0;
      for (int m = 1; m <= n; ++m)
        av += a0[j][m] * d.V[i][m];
      residual += (av - d.Lambda[i] * d.V[i][j]) * (av - d.Lambda[i] * d.V[i][j]);
    }
    EXPECT_LE(std::sqrt(residual), off + rounding) << i;
  }

  // Eigen's solver, full precision: by Weyl's inequality each eigenvalue is off
  // by at most the norm of the residue (plus rounding).
  Eigen::MatrixXd m(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      m(i, j) = a0[i + 1][j + 1];
  }
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(m, Eigen::EigenvaluesOnly);
  double worst = 0;
  for (int i = 1; i <= n; ++i) {
    worst = std::max(worst, std::fabs(d.Lambda[i] - solver.eigenvalues()(n - i)));
  }
  EXPECT_LE(worst, off + rounding);
  // The residue itself is what the threshold allows: below tol * sum(a_ii^2) per element.
  double sum = 0;
  for (int i = 1; i <= n; ++i)
    sum += d.A[i][i] * d.A[i][i];
  EXPECT_LE(off, tol * sum * n);
  if (tol <= 1e-10) {
    EXPECT_LE(worst, 1e-9 * std::max(1.0, scale));
  }
}

TEST(JacobiTest, ThreeByThreeExample) {
  const TMatrix a0 = OneBased({{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}});
  Decomposition d = Decompose(a0, 3);
  ExpectSoundDecomposition(a0, d, 3, 1e-6);
  EXPECT_NEAR(d.Lambda[1] + d.Lambda[2] + d.Lambda[3], 12.0, 1e-14);
  for (int j = 1; j <= 3; ++j)
    EXPECT_GT(d.V[1][j], 0.0);
  // A holds the rotated, nearly diagonal matrix with the eigenvalues on its diagonal.
  TVector diag = {d.A[1][1], d.A[2][2], d.A[3][3]};
  std::sort(diag.rbegin(), diag.rend());
  EXPECT_EQ(diag, TVector(d.Lambda.begin() + 1, d.Lambda.end()));
  EXPECT_NE(d.A[1][3], 2.0);
}

// Data of `vars` ion counts over `samples` spectra driven by a few latent factors.
TMatrix RandomData(int vars, int samples, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  const int factors = 4;
  TMatrix f(factors, TVector(samples + 1));
  for (auto& row : f) {
    for (double& x : row)
      x = normal(rng);
  }
  TMatrix x(vars + 1, TVector(samples + 1, 0.0));
  for (int i = 1; i <= vars; ++i) {
    double w[factors];
    for (double& wk : w)
      wk = normal(rng);
    for (int j = 1; j <= samples; ++j) {
      double v = 0;
      for (int k = 0; k < factors; ++k)
        v += w[k] * f[k][j];
      x[i][j] = 100 * std::exp(0.3 * v + 0.5 * normal(rng));
    }
  }
  return x;
}

TMatrix Correlation(const TMatrix& x, int vars, int samples) {
  TVector m(vars + 1), s(vars + 1);
  TMatrix c(vars + 1, TVector(vars + 1)), r(vars + 1, TVector(vars + 1));
  VariableMeans(x, samples, 1, vars, m);
  CovarianceMatrix(x, samples, 1, vars, m, c);
  CorrelationMatrix(c, 1, vars, r);
  return r;
}

TEST(JacobiTest, RandomCorrelationMatricesUpTo300) {
  for (int n : {4, 25, 120, 300}) {
    SCOPED_TRACE(n);
    const TMatrix r = Correlation(RandomData(n, n + 100, 1000 + n), n, n + 100);
    for (double tol : {1e-6, 1e-10}) {
      SCOPED_TRACE(tol);
      Decomposition d = Decompose(r, n, 100, tol);
      ExpectSoundDecomposition(r, d, n, tol);
      double sum = 0;
      for (int i = 1; i <= n; ++i)
        sum += d.Lambda[i];
      EXPECT_NEAR(sum, n, 1e-11 * n);
    }
  }
}

TEST(JacobiTest, RandomSymmetricMatrices) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int n : {2, 9, 60, 150}) {
    SCOPED_TRACE(n);
    TMatrix a = Filled(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j)
        a[i][j] = a[j][i] = u(rng);
    }
    for (double tol : {1e-6, 1e-10}) {
      ExpectSoundDecomposition(a, Decompose(a, n, 100, tol), n, tol);
    }
  }
}

TEST(JacobiTest, FaultsRaiseTheirErrors) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<std::vector<double>> a;
    double tol;
    std::string message;
  };
  const Case cases[] = {
      {"sum of squares overflows", {{1e200, 1}, {1, 1}}, 1e-6, "Floating point overflow"},
      {"0 times an infinite sum", {{inf, 1}, {1, 0}}, 0.0, "Invalid floating point operation"},
      // A negative tolerance rotates an exact zero: d / (2 * 0).
      {"theta divides by zero", {{2, 0}, {0, 1}}, -1.0, "Floating point division by zero"},
      {"theta overflows", {{1e300, 1e-300}, {1e-300, -1e300}}, -1.0, "Floating point overflow"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const TMatrix a0 = OneBased(k.a);
    TMatrix a = a0, v = Filled(2);
    TVector lambda(3, kSentinel);
    std::string got = "no error";
    try {
      JacobiEigen(a, 1, 2, 100, k.tol, v, lambda);
    } catch (const EOverflow& e) {
      got = e.what();
    } catch (const EZeroDivide& e) {
      got = e.what();
    } catch (const EInvalidOp& e) {
      got = e.what();
    }
    EXPECT_EQ(got, k.message);
    EXPECT_EQ(a, a0);  // the failing rotation wrote nothing
    EXPECT_EQ(lambda, TVector(3, kSentinel));
  }
}

TEST(PrincipalFactorsTest, LoadingsAreTheVectorsScaledByTheRootOfTheirEigenvalue) {
  const int n = 40;
  TMatrix r = Correlation(RandomData(n, 90, 3), n, 90);
  TMatrix r2 = r;
  TVector lambda(n + 1, kSentinel), lambda2(n + 1, kSentinel);
  TMatrix v = Filled(n), f = Filled(n), v2 = Filled(n);
  ASSERT_EQ(PrincipalFactors(r, 1, n, lambda, v, f), 0);
  ASSERT_EQ(JacobiEigen(r2, 1, n, 100, 1e-6, v2, lambda2), 0);
  EXPECT_EQ(lambda, lambda2);
  EXPECT_EQ(v, v2);
  for (int i = 1; i <= n; ++i) {
    ASSERT_GT(lambda[i], 0.0);
    const double q = static_cast<double>(sqrtl(L(lambda[i])));
    for (int j = 1; j <= n; ++j)
      EXPECT_EQ(f[i][j], static_cast<double>(L(v[i][j]) * L(q)));
    EXPECT_EQ(f[i][0], kSentinel);
  }
}

// A correlation that rounding put just above 1: the second eigenvalue, 0 in
// exact arithmetic, comes out below zero; its loadings are 0, not a fault.
TEST(PrincipalFactorsTest, NegativeEigenvalueGetsZeroLoadings) {
  // Data where y = 3x + 7 and the computed correlation exceeds 1 by rounding.
  TMatrix r;
  for (std::uint64_t seed = 1; seed < 200 && r.empty(); ++seed) {
    TMatrix x = RandomData(1, 8, seed);
    x.push_back(TVector(9, 0.0));
    for (int j = 1; j <= 8; ++j)
      x[2][j] = 3 * x[1][j] + 7;
    TMatrix c = Correlation(x, 2, 8);
    if (c[1][2] > 1.0) r = c;
  }
  ASSERT_FALSE(r.empty()) << "no data with a rounded correlation above 1";
  TVector lambda(3, kSentinel), lambda2(3, kSentinel);
  TMatrix r2 = r, v = Filled(2), f = Filled(2), v2 = Filled(2);
  ASSERT_EQ(PrincipalFactors(r, 1, 2, lambda, v, f), 0);
  JacobiEigen(r2, 1, 2, 100, 1e-6, v2, lambda2);
  EXPECT_EQ(lambda, lambda2);  // reported unchanged
  EXPECT_LT(lambda[2], 0.0);
  EXPECT_EQ(f[2][1], 0.0);
  EXPECT_EQ(f[2][2], 0.0);
  EXPECT_EQ(f[1][1], static_cast<double>(L(v[1][1]) * L(static_cast<double>(sqrtl(L(lambda[1]))))));
}

// 30 variables over 8 samples: rank at most 7, so 23 eigenvalues are zero in
// exact arithmetic and come out as tiny numbers, which may be of either sign.
TEST(PrincipalFactorsTest, SingularCorrelationMatrixSucceeds) {
  const int n = 30, samples = 8;
  TMatrix r = Correlation(RandomData(n, samples, 11), n, samples);
  TMatrix r2 = r;
  TVector lambda(n + 1), lambda2(n + 1);
  TMatrix v = Filled(n), f = Filled(n), v2 = Filled(n);
  ASSERT_EQ(PrincipalFactors(r, 1, n, lambda, v, f), 0);
  JacobiEigen(r2, 1, n, 100, 1e-6, v2, lambda2);
  EXPECT_EQ(lambda, lambda2);  // eigenvalues reported unchanged

  int nonzero = 0;
  for (int i = 1; i <= n; ++i) {
    if (std::fabs(lambda[i]) > 1e-6) ++nonzero;
    if (lambda[i] < 0) {
      for (int j = 1; j <= n; ++j)
        EXPECT_EQ(f[i][j], 0.0);
    } else {
      const double q = static_cast<double>(sqrtl(L(lambda[i])));
      for (int j = 1; j <= n; ++j)
        EXPECT_EQ(f[i][j], static_cast<double>(L(v[i][j]) * L(q)));
    }
  }
  EXPECT_LE(nonzero, samples - 1);
}

}  // namespace

}  // namespace vantor
