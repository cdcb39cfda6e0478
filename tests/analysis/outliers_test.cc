// T², Q, their limits and flags against the formulas evaluated by hand or in
// plain loops here, and the limits against tabulated F, chi-square and normal
// quantiles.
#include "analysis/compute/outliers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/compute/components.h"
#include "numeric/eigen_precise.h"

namespace vantor {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

VectorXd Values(std::initializer_list<double> values) {
  VectorXd v(static_cast<Eigen::Index>(values.size()));
  Eigen::Index i = 0;
  for (double x : values)
    v(i++) = x;
  return v;
}

// Tabulated quantiles (standard tables; normal to 17 digits).
constexpr double kF95_2_10 = 4.10282, kF99_2_10 = 7.55943, kF95_3_20 = 3.09839;
constexpr double kF99_3_20 = 4.93819;
constexpr double kZ95 = 1.6448536269514722, kZ99 = 2.3263478740408408;
constexpr double kChi95_5 = 11.070498, kChi99_5 = 15.086272;
constexpr double kChi95_6 = 12.591587, kChi99_6 = 16.811894;

TEST(OutlierLimits, NewSampleT2LimitsAgainstTabulatedF) {
  struct Case {
    int A, n;
    double confidence, f;
  };
  const Case cases[] = {{2, 12, 0.95, kF95_2_10},
                        {2, 12, 0.99, kF99_2_10},
                        {3, 23, 0.95, kF95_3_20},
                        {3, 23, 0.99, kF99_3_20}};
  for (const Case& c : cases) {
    SCOPED_TRACE("A " + std::to_string(c.A) + ", n " + std::to_string(c.n));
    const double A = c.A, n = c.n;
    const double fresh = A * (n * n - 1) / (n * (n - A)) * c.f;
    // The tables give 6 significant digits.
    EXPECT_NEAR(T2Limit(c.confidence, c.A, c.n, SampleOrigin::New), fresh, 6e-6 * fresh);
  }
}

// The model's own samples: (n - 1)² / n times a Beta(A / 2, (n - A - 1) / 2)
// quantile, checked where the quantile has a closed form (Beta(1, b):
// 1 - (1 - p)^(1/b); Beta(a, 1): p^(1/a)) and through the tabulated F(2, 9),
// since Beta(a/2, b/2) is x / (1 + x) of (a / b) F(a, b).
TEST(OutlierLimits, ModelSampleT2LimitsAreTheExactBetaQuantiles) {
  const double kF95_2_9 = 4.25649, kF99_2_9 = 8.02152;
  struct Case {
    int A, n;
    double confidence, beta, tolerance;
  };
  const Case cases[] = {
      {2, 16, 0.99, 1 - std::pow(0.01, 1 / 6.5), 1e-13},
      {2, 16, 0.95, 1 - std::pow(0.05, 1 / 6.5), 1e-13},
      {3, 6, 0.95, std::pow(0.95, 2 / 3.0), 1e-13},
      {4, 7, 0.99, std::pow(0.99, 1 / 2.0), 1e-13},
      {2, 12, 0.95, (2 * kF95_2_9 / 9) / (1 + 2 * kF95_2_9 / 9), 6e-6},
      {2, 12, 0.99, (2 * kF99_2_9 / 9) / (1 + 2 * kF99_2_9 / 9), 6e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("A " + std::to_string(c.A) + ", n " + std::to_string(c.n));
    const double n = c.n;
    const double limit = (n - 1) * (n - 1) / n * c.beta;
    EXPECT_NEAR(T2Limit(c.confidence, c.A, c.n, SampleOrigin::Model), limit, c.tolerance * limit);
  }
  // The case of the report: 16 samples, 2 components, 99 %: 7.14, where the F
  // form gave 13.96, next to the largest T² a model sample can have, 14.06.
  EXPECT_NEAR(T2Limit(0.99, 2, 16, SampleOrigin::Model), 7.138, 5e-4);
}

TEST(OutlierLimits, T2UndefinedWithoutDegreesOfFreedom) {
  const VectorXd lambda = Values({3, 2, 1});
  struct Case {
    int A, n;
    const char* note;
  };
  const Case cases[] = {
      {3, 3,
       "T² limits undefined: 3 samples for 3 components leave no degrees of freedom (n - A must "
       "be at least 1)"},
      {0, 5, "T² limits undefined: no component kept"},
  };
  for (const Case& c : cases) {
    const OutlierLimits limits = ComputeLimits(lambda, c.A, c.n, SampleOrigin::New);
    EXPECT_TRUE(std::isnan(limits.t2At95));
    EXPECT_TRUE(std::isnan(limits.t2At99));
    ASSERT_FALSE(limits.notes.empty());
    EXPECT_EQ(limits.notes[0], c.note);
  }
  // A model sample's distribution needs one degree more.
  const OutlierLimits own = ComputeLimits(lambda, 2, 3, SampleOrigin::Model);
  EXPECT_TRUE(std::isnan(own.t2At99));
  ASSERT_FALSE(own.notes.empty());
  EXPECT_EQ(own.notes[0],
            "T² limits undefined: 3 samples for 2 components leave no degrees of freedom (n - A - "
            "1 must be at least 1)");
  EXPECT_FALSE(std::isnan(ComputeLimits(lambda, 2, 3, SampleOrigin::New).t2At99));
}

// Jackson & Mudholkar written out from the paper with tabulated normal quantiles.
double JacksonMudholkar(const std::vector<double>& residual, double z) {
  double t1 = 0, t2 = 0, t3 = 0;
  for (double s : residual) {
    t1 += s;
    t2 += s * s;
    t3 += s * s * s;
  }
  const double h0 = 1 - 2 * t1 * t3 / (3 * t2 * t2);
  return t1 * std::pow(z * std::sqrt(2 * t2 * h0 * h0) / t1 + 1 + t2 * h0 * (h0 - 1) / (t1 * t1),
                       1 / h0);
}

TEST(OutlierLimits, QLimitByJacksonMudholkar) {
  // n = 5: the unbiased eigenvalues are 5/4 of these.
  const int n = 5;
  struct Case {
    VectorXd lambda;
    int A;
  };
  const Case cases[] = {{Values({4, 2, 1, 0.5, 0.25}), 1},
                        {Values({4, 2, 1, 0.5, 0.25}), 2},
                        {Values({4, 2, 1, 0.5, 0.25}), 4},
                        {Values({10, 1, 1, 1, 1}), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("A " + std::to_string(c.A));
    std::vector<double> residual;
    for (Eigen::Index j = c.A; j < c.lambda.size(); ++j)
      residual.push_back(c.lambda(j) * 5 / 4);
    const double at95 = JacksonMudholkar(residual, kZ95), at99 = JacksonMudholkar(residual, kZ99);
    EXPECT_NEAR(QLimit(0.95, c.lambda, c.A, n), at95, 1e-12 * at95);
    EXPECT_NEAR(QLimit(0.99, c.lambda, c.A, n), at99, 1e-12 * at99);
    EXPECT_TRUE(ComputeLimits(c.lambda, c.A, n, SampleOrigin::New).notes.empty());
  }
  // One residual eigenvalue s: h0 = 1/3 and the limit is s (1 + (sqrt(2) c - 2/3) / 3)^3.
  const double s = 0.25 * 5 / 4;
  EXPECT_NEAR(QLimit(0.95, Values({4, 2, 1, 0.5, 0.25}), 4, n),
              s * std::pow(1 + (std::sqrt(2.0) * kZ95 - 2.0 / 3) / 3, 3), 1e-12);
}

TEST(OutlierLimits, QLimitBySquaredChiWhereJacksonMudholkarHasNoValue) {
  // n = 2 doubles each eigenvalue exactly. Residual {6, 1 x 9}: theta 15, 45,
  // 225, h0 = -1/9, g = 3, h = 5. Residual {4, 1 x 8}: theta 12, 24, 72, h0 = 0,
  // g = 2, h = 6.
  struct Case {
    VectorXd lambda;
    double g, chi95, chi99;
  };
  const Case cases[] = {
      {Values({20, 3, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}), 3, kChi95_5, kChi99_5},
      {Values({20, 2, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}), 2, kChi95_6, kChi99_6},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(QLimit(0.95, c.lambda, 1, 2), c.g * c.chi95, 1e-6 * c.g);
    EXPECT_NEAR(QLimit(0.99, c.lambda, 1, 2), c.g * c.chi99, 1e-6 * c.g);
    // New samples: n = 2 leaves a model sample's T² no degrees of freedom.
    const OutlierLimits limits = ComputeLimits(c.lambda, 1, 2, SampleOrigin::New);
    ASSERT_EQ(limits.notes.size(), 1u);
    EXPECT_EQ(limits.notes[0],
              "Q limits by Box's scaled chi-square: the residual eigenvalues give h0 <= 0, where "
              "Jackson and Mudholkar's approximation has no value");
  }
}

TEST(OutlierLimits, QLimitZeroWhenTheModelHoldsAllTheVariance) {
  const OutlierLimits limits = ComputeLimits(Values({3, 1, 0, 0}), 2, 10, SampleOrigin::Model);
  EXPECT_EQ(limits.qAt95, 0);
  EXPECT_EQ(limits.qAt99, 0);
  ASSERT_EQ(limits.notes.size(), 1u);
  EXPECT_EQ(limits.notes[0],
            "Q limits 0: the kept components hold all the variance of the model's samples");
}

TEST(OutlierStatistics, T2AndQOfOneSampleByHand) {
  // n = 5, eigenvalues 4, 1, 0.25: unbiased variances 5, 1.25, 0.3125. z = (1, 2, 3).
  const VectorXd lambda = Values({4, 1, 0.25});
  const double r = std::sqrt(0.5);
  MatrixXd rotated(3, 3);  // 45 degrees in the plane of the first two variables
  rotated << r, r, 0, r, -r, 0, 0, 0, 1;
  struct Case {
    const char* what;
    MatrixXd V;
    int A;
    double t2, q;
  };
  const Case cases[] = {
      {"axes, A 0", MatrixXd::Identity(3, 3), 0, 0, 14},
      {"axes, A 1", MatrixXd::Identity(3, 3), 1, 1.0 / 5, 13},
      {"axes, A 2", MatrixXd::Identity(3, 3), 2, 1.0 / 5 + 4 / 1.25, 9},
      {"axes, A 3", MatrixXd::Identity(3, 3), 3, 1.0 / 5 + 4 / 1.25 + 9 / 0.3125, 0},
      // t1 = 3 / sqrt 2, t2 = -1 / sqrt 2.
      {"rotated, A 1", rotated, 1, 4.5 / 5, 14 - 4.5},
      {"rotated, A 2", rotated, 2, 4.5 / 5 + 0.5 / 1.25, 9},
  };
  MatrixXd Z(1, 3);
  Z << 1, 2, 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OutlierTable out = ScoreScaledSamples(Z, c.V, lambda, c.A, 5, SampleOrigin::Model);
    ASSERT_EQ(out.scores.cols(), c.A);
    EXPECT_NEAR(out.t2(0), c.t2, 1e-14 * (1 + c.t2));
    EXPECT_NEAR(out.q(0), c.q, 1e-14 * 14);
  }
}

TEST(OutlierStatistics, FlagsAgainstTabulatedLimits) {
  // n = 12, A = 2, unbiased variances 1, 1 and 1 beyond: T² limits 2.2 F(2, 10),
  // 9.0262 and 16.631; Q limits (1 + (sqrt(2) c - 2/3) / 3)^3, 3.7468 and 6.5859.
  const VectorXd lambda = VectorXd::Constant(3, 11.0 / 12);
  MatrixXd Z(6, 3);
  // T² of the first three: 4.41, 5.52 and 7.02, around the limits 4.90 and 6.46.
  Z << 2.1, 0, 0,  //
      2.35, 0, 0,  //
      2.65, 0, 0,  //
      0, 0, 1.9,   //
      0, 0, 2.0,   //
      0, 0, 2.6;
  struct Expected {
    bool t95, t99, q95, q99;
  };
  const Expected expected[] = {{false, false, false, false}, {true, false, false, false},
                               {true, true, false, false},   {false, false, false, false},
                               {false, false, true, false},  {false, false, true, true}};
  const OutlierTable out =
      ScoreScaledSamples(Z, MatrixXd::Identity(3, 3), lambda, 2, 12, SampleOrigin::Model);
  EXPECT_NEAR(out.limits.t2At95, 121.0 / 12 * (1 - std::pow(0.05, 1 / 4.5)), 1e-12);
  EXPECT_NEAR(out.limits.t2At99, 121.0 / 12 * (1 - std::pow(0.01, 1 / 4.5)), 1e-12);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("sample " + std::to_string(i + 1));
    EXPECT_EQ(out.flags[i].t2Above95, expected[i].t95);
    EXPECT_EQ(out.flags[i].t2Above99, expected[i].t99);
    EXPECT_EQ(out.flags[i].qAbove95, expected[i].q95);
    EXPECT_EQ(out.flags[i].qAbove99, expected[i].q99);
  }
}

TEST(OutlierStatistics, NoFlagsFromUndefinedLimitsOrRounding) {
  const double r = std::sqrt(0.5);
  MatrixXd V(3, 3);
  V << r, r, 0, r, -r, 0, 0, 0, 1;
  MatrixXd Z(2, 3);
  Z << 1e3, 1e3, 0,  // in the span of the first two: Q is rounding only
      0, 0, 1e-3;    // off the span: a real residual
  // Limits of Q are 0 (the third eigenvalue is 0); T² limits are NaN (n - A = 0).
  const OutlierTable out = ScoreScaledSamples(Z, V, Values({2, 1, 0}), 2, 2, SampleOrigin::Model);
  EXPECT_TRUE(std::isnan(out.limits.t2At95));
  EXPECT_FALSE(out.flags[0].t2Above95 || out.flags[0].t2Above99);
  EXPECT_FALSE(out.flags[0].qAbove95 || out.flags[0].qAbove99);
  EXPECT_TRUE(out.flags[1].qAbove95 && out.flags[1].qAbove99);
}

TEST(OutlierStatistics, ModelSamplesSumToTheirDegreesOfFreedom) {
  // Each score column has sum of squares n lambda_a, so T² sums to A (n - 1) over
  // the model's samples, and Q to n times the eigenvalues beyond A.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-1, 1);
  MatrixXd Z(15, 6);
  for (Eigen::Index i = 0; i < Z.rows(); ++i)
    for (Eigen::Index j = 0; j < Z.cols(); ++j)
      Z(i, j) = uniform(random) * static_cast<double>(j + 1);
  Z.rowwise() -= Z.colwise().mean();
  const SymmetricEigen eig = PreciseCovarianceEigen(Z);
  for (int A = 1; A <= 5; ++A) {
    const OutlierTable out =
        ScoreScaledSamples(Z, eig.vectors, eig.values, A, 15, SampleOrigin::Model);
    EXPECT_NEAR(out.t2.sum(), A * 14.0, 1e-11);
    const double residual = 15 * eig.values.tail(6 - A).sum();
    EXPECT_NEAR(out.q.sum(), residual, 1e-11 * eig.values.sum());
  }
  // No model sample's T² passes (n - 1)² / n, and the model's limits stay below
  // that bound, where the F form of new samples does not at this n.
  const double bound = 14.0 * 14.0 / 15;
  for (int A = 1; A <= 5; ++A) {
    const OutlierTable out =
        ScoreScaledSamples(Z, eig.vectors, eig.values, A, 15, SampleOrigin::Model);
    EXPECT_LE(out.t2.maxCoeff(), bound * (1 + 1e-12));
    EXPECT_LT(out.limits.t2At99, bound);
  }
  const OutlierLimits own = ComputeLimits(eig.values, 3, 15, SampleOrigin::Model);
  const OutlierLimits fresh = ComputeLimits(eig.values, 3, 15, SampleOrigin::New);
  EXPECT_GT(fresh.t2At99, bound);
  EXPECT_LT(own.t2At95, own.t2At99);
  EXPECT_EQ(fresh.qAt95, own.qAt95);
}

}  // namespace
}  // namespace vantor
