// Means, standard deviations, covariance, correlation, scaling and projection.
#include "numeric/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "numeric/errors.h"

namespace vantor {

namespace {

// Output arrays start filled with this value, so an element that still compares equal to it counts
// as never written. That works only while no expected result equals -12345.
constexpr double kSentinel = -12345.0;  // marks elements a routine must not write

// X[variable][sample] from rows of samples, one-based; element 0 of every row
// and row 0 hold the sentinel so that touching them shows.
TMatrix Data(const std::vector<std::vector<double>>& vars) {
  // The column count comes from the first variable alone, so each later list must have the same
  // length as the first. Data({{1, 3}}) gives two rows of three: row 0 is all sentinel and row 1
  // is {sentinel, 1, 3}. An empty list gives a single sentinel element.
  TMatrix x(vars.size() + 1, TVector(vars.empty() ? 1 : vars[0].size() + 1, kSentinel));
  for (std::size_t i = 0; i < vars.size(); ++i) {
    for (std::size_t j = 0; j < vars[i].size(); ++j)
      x[i + 1][j + 1] = vars[i][j];
  }
  return x;
}

// Takes the highest one-based indices, not lengths: Filled(2, 4) has 3 rows of 5, with row 0 and
// column 0 as guards.
TMatrix Filled(int rows, int cols) {
  return TMatrix(rows + 1, TVector(cols + 1, kSentinel));
}
TVector Filled(int n) {
  return TVector(n + 1, kSentinel);
}

// The other tests pass the sample count as N and Data puts the first sample at index 1. With
// another first index, N would no longer equal the divisor they expect.
TEST(StatisticsTest, FirstSampleIsOne) {
  EXPECT_EQ(FirstSample, 1);
}

// For 1, 2, 3, 4 the mean is 2.5 and the squared deviations add up to 2.25 + 0.25 + 0.25 + 2.25 =
// 5, so the variance is 5 / 4 = 1.25.
TEST(StatisticsTest, MeanAndPopulationStdDev) {
  TMatrix x = Data({{1, 2, 3, 4}, {5, 5, 5, 5}});
  TVector m = Filled(2), s = Filled(2);
  VariableMeans(x, 4, 1, 2, m);
  VariableStdDevs(x, 4, 1, 2, m, s);
  EXPECT_EQ(m, TVector({kSentinel, 2.5, 5.0}));
  EXPECT_EQ(s[0], kSentinel);
  // The root is taken in extended and rounded to double once, hence the exact comparison; the next
  // line allows the few units in the last place that a double root may differ by.
  EXPECT_EQ(s[1], static_cast<double>(std::sqrt(1.25L)));  // divisor 4, not 3
  EXPECT_DOUBLE_EQ(s[1], std::sqrt(1.25));
  EXPECT_EQ(s[2], 0.0);  // constant variable: exactly 0, no error
}

// With means of 0 the result is the root of (1 + 9) / 2 = 5. A routine that worked out its own
// mean of 2 would give 1 instead.
TEST(StatisticsTest, StdDevsReadTheMeansGiven) {
  TMatrix x = Data({{1, 3}});
  TVector m = {0.0, 0.0}, s = Filled(1);
  VariableStdDevs(x, 2, 1, 1, m, s);
  EXPECT_DOUBLE_EQ(s[1], std::sqrt(5.0));  // around 0, not around the true mean 2
}

// One sample is its own mean, so each deviation is 0 and each result is 0 / 1 = 0. A divisor of N
// - 1 would turn this into 0 / 0 and a fault.
TEST(StatisticsTest, SingleSample) {
  TMatrix x = Data({{3.25}, {-7.5}});
  TVector m = Filled(2), s = Filled(2);
  TMatrix c = Filled(2, 2);
  VariableMeans(x, 1, 1, 2, m);
  VariableStdDevs(x, 1, 1, 2, m, s);
  CovarianceMatrix(x, 1, 1, 2, m, c);
  EXPECT_EQ(m[1], 3.25);
  EXPECT_EQ(m[2], -7.5);
  EXPECT_EQ(s[1], 0.0);
  EXPECT_EQ(s[2], 0.0);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j)
      EXPECT_EQ(c[i][j], 0.0);
  }
}

TEST(StatisticsTest, CovarianceAndCorrelationOfALinearPair) {
  // y = 2x + 3: covariance 2 var(x), correlation 1.
  TMatrix x = Data({{1, 2, 4, 7}, {5, 7, 11, 17}});
  // The mean of x is 3.5 and its squared deviations are 6.25 + 2.25 + 0.25 + 12.25 = 21, giving 21
  // / 4 = 5.25. These values are all exact in binary, so the covariances can be compared for
  // equality.
  TVector m = Filled(2);
  TMatrix c = Filled(2, 2), r = Filled(2, 2);
  VariableMeans(x, 4, 1, 2, m);
  CovarianceMatrix(x, 4, 1, 2, m, c);
  EXPECT_EQ(c[1][1], 5.25);
  EXPECT_EQ(c[1][2], 10.5);
  EXPECT_EQ(c[2][1], 10.5);
  EXPECT_EQ(c[2][2], 21.0);
  CorrelationMatrix(c, 1, 2, r);
  EXPECT_EQ(r[1][1], 1.0);
  EXPECT_EQ(r[2][2], 1.0);
  EXPECT_DOUBLE_EQ(r[1][2], 1.0);
  EXPECT_EQ(r[2][1], r[1][2]);
  for (int k = 0; k <= 2; ++k) {  // row 0 and column 0 untouched
    EXPECT_EQ(c[0][k], kSentinel);
    EXPECT_EQ(c[k][0], kSentinel);
    EXPECT_EQ(r[0][k], kSentinel);
    EXPECT_EQ(r[k][0], kSentinel);
  }
}

// The only variance is 0, which would fault as a divisor. A single variable has no pair to divide
// for, and its diagonal entry must be 1 regardless of the variance.
TEST(StatisticsTest, CorrelationOfOneVariableNeedsNoDivision) {
  TMatrix c = {{0, 0}, {0, 0.0}}, r = Filled(1, 1);
  EXPECT_NO_THROW(CorrelationMatrix(c, 1, 1, r));
  EXPECT_EQ(r[1][1], 1.0);
}

// The matrix is deliberately not symmetric. Entry (1,2) gives 2 / sqrt(4 * 9) = 1/3, while reading
// the 999 below the diagonal would give 166.5.
TEST(StatisticsTest, CorrelationReadsOnlyTheUpperTriangle) {
  TMatrix c = {{0, 0, 0}, {0, 4.0, 2.0}, {0, 999.0, 9.0}}, r = Filled(2, 2);
  CorrelationMatrix(c, 1, 2, r);
  EXPECT_EQ(r[1][2], static_cast<double>(2.0L / std::sqrt(36.0L)));
  EXPECT_EQ(r[2][1], r[1][2]);
}

TEST(StatisticsTest, ScalingCentresOrStandardises) {
  TMatrix x = Data({{1, 2, 3, 6}, {10, 0, 4, 2}});
  // Divisors of 1 reduce the scaling to centring. The means are 12 / 4 = 3 and 16 / 4 = 4, so the
  // centred values are small integers and compare exactly.
  TVector m = Filled(2), s = Filled(2), ones = {kSentinel, 1.0, 1.0};
  TMatrix z = Filled(2, 4);
  VariableMeans(x, 4, 1, 2, m);
  VariableStdDevs(x, 4, 1, 2, m, s);
  ScaleData(x, 4, 1, 2, m, ones, z);
  EXPECT_EQ(z[1], TVector({kSentinel, -2, -1, 0, 3}));
  EXPECT_EQ(z[2], TVector({kSentinel, 6, -4, 0, -2}));

  // Overwrites z with the standardised data, so the centring checks have to come first. The
  // deviations are rounded roots, which is why mean 0 and deviation 1 are tested with a tolerance.
  ScaleData(x, 4, 1, 2, m, s, z);
  TVector zm = Filled(2), zs = Filled(2);
  VariableMeans(z, 4, 1, 2, zm);
  VariableStdDevs(z, 4, 1, 2, zm, zs);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(zm[i], 0.0, 1e-15);
    EXPECT_NEAR(zs[i], 1.0, 1e-15);
    EXPECT_EQ(z[i][0], kSentinel);
  }
  EXPECT_EQ(z[0], TVector(5, kSentinel));
}

// Each element is the sum over k of b[i][k] * a[k][j]. With the identity only k = i contributes
// and the other terms add zero, so the samples must come back without any rounding.
TEST(StatisticsTest, ProjectionOnTheIdentityReproducesTheData) {
  TMatrix a = Data({{1.5, -2, 3}, {0.25, 8, -1e-3}, {7, 7, 7}});
  TMatrix b = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  TMatrix p = Filled(3, 3);
  ProjectData(a, 3, 1, 3, b, p);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(p[i][0], kSentinel);
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(p[i][j], a[i][j]);
  }
  EXPECT_EQ(p[0], TVector(4, kSentinel));
}

// A straightforward evaluation of the formulas, written independently: 80-bit
// terms, a double sum rounded after every addition, one rounding of each result.
TEST(StatisticsTest, BitExactAgainstAnExtendedEvaluation) {
  const int nv = 3, ns = 7;
  TMatrix x = Data({{0.1, 0.7, 1.0 / 3, 2.2, 1e-8, 5.5, 0.3},
                    {1e6 + 0.1, 1e6 - 0.3, 1e6 + 0.7, 1e6, 1e6 + 1.0 / 7, 1e6 - 0.9, 1e6 + 0.2},
                    {-3.3, 2.9, 0.0, 1.0 / 9, -0.7, 4.4, 8.1}});
  TVector m = Filled(nv), s = Filled(nv);
  TMatrix c = Filled(nv, nv), r = Filled(nv, nv), z = Filled(nv, ns), p = Filled(nv, ns);
  // Each call reads what earlier ones stored: means feed deviations and covariances, these feed
  // scaling and correlation, and the projection uses r as its coefficients. The order is therefore
  // fixed, and the checks below also start from the stored, already rounded values.
  VariableMeans(x, ns, 1, nv, m);
  VariableStdDevs(x, ns, 1, nv, m, s);
  CovarianceMatrix(x, ns, 1, nv, m, c);
  CorrelationMatrix(c, 1, nv, r);
  ScaleData(x, ns, 1, nv, m, s, z);
  ProjectData(z, ns, 1, nv, r, p);

  using L = long double;
  for (int i = 1; i <= nv; ++i) {
    double sum = 0;
    for (int j = 1; j <= ns; ++j)
      sum = static_cast<double>(L(sum) + L(x[i][j]));
    const double mean = static_cast<double>(L(sum) / L(ns));
    EXPECT_EQ(m[i], mean);
    // The second pass subtracts the rounded double mean, not the extended quotient, because the
    // rounded value is what the routine finds in m.
    sum = 0;
    for (int j = 1; j <= ns; ++j)
      sum = static_cast<double>(L(sum) + (L(x[i][j]) - L(mean)) * (L(x[i][j]) - L(mean)));
    EXPECT_EQ(s[i], static_cast<double>(sqrtl(L(sum) / L(ns))));
    for (int j = 1; j <= ns; ++j)
      EXPECT_EQ(z[i][j], static_cast<double>((L(x[i][j]) - L(m[i])) / L(s[i])));
  }
  for (int i = 1; i <= nv; ++i) {
    for (int j = i; j <= nv; ++j) {
      double sum = 0;
      for (int k = 1; k <= ns; ++k)
        sum = static_cast<double>(L(sum) + (L(x[i][k]) - L(m[i])) * (L(x[j][k]) - L(m[j])));
      EXPECT_EQ(c[i][j], static_cast<double>(L(sum) / L(ns)));
      EXPECT_EQ(c[j][i], c[i][j]);
      // The diagonal is left out because it is set to 1 and not computed from this formula.
      if (j > i) {
        EXPECT_EQ(r[i][j], static_cast<double>(L(c[i][j]) / sqrtl(L(c[i][i]) * L(c[j][j]))));
      }
    }
  }
  for (int i = 1; i <= nv; ++i) {
    for (int j = 1; j <= ns; ++j) {
      // The terms are added in ascending k with a rounding after each, so another order could
      // change the last bits. There is no final division: the sum is the element.
      double sum = 0;
      for (int k = 1; k <= nv; ++k)
        sum = static_cast<double>(L(sum) + L(r[i][k]) * L(z[k][j]));
      EXPECT_EQ(p[i][j], sum);
    }
  }
}

// 1 + (2^-53 + 2^-105): the exact sum lies just above the midpoint between 1 and
// the next double, so one rounding to double gives 1 + 2^-52. Rounded first to
// the 64-bit mantissa it becomes exactly the midpoint, and the tie then rounds
// to even, 1. A sum kept in a double after an extended addition gets 1.
TEST(StatisticsTest, RunningSumIsRoundedToExtendedThenToDouble) {
  // The two powers are 52 binary places apart, so tiny fits a 53-bit double mantissa exactly and
  // nothing is lost before the addition under test.
  const double tiny = std::ldexp(1.0, -53) + std::ldexp(1.0, -105);
  // Being volatile, the operand is read at run time, so the addition is really performed. If plain
  // double addition did not round up here, the two roundings could not be told apart and the
  // assertion ends the test.
  volatile double one = 1.0;
  ASSERT_EQ(one + tiny, 1.0 + std::ldexp(1.0, -52));  // plain double addition
  TMatrix x = Data({{1.0, tiny}});
  TVector m = Filled(1);
  VariableMeans(x, 2, 1, 1, m);
  EXPECT_EQ(m[1], 0.5);  // (1 + 2^-52) / 2 would be 0.5 + 2^-53
}

// Each fault: its kind and message, the elements before the failing one
// written, the failing one and those after it not.
struct FaultCase {
  const char* name;
  std::function<void(TMatrix&, TVector&)> run;  // writes into the output given
  bool matrixOutput;
  std::string message;
  std::vector<std::pair<int, int>> written;  // (i, j); j = 0 for a vector
  std::vector<std::pair<int, int>> untouched;
};

TEST(StatisticsTest, FaultsStopAtTheFailingElement) {
  const TMatrix big = Data({{1, 2}, {1e308, 1e308}, {3, 4}});
  const TMatrix spread = Data({{1, -1}, {1e200, -1e200}, {3, 4}});
  const TVector zeroMeans = {0, 0, 0, 0};
  const TMatrix covZeroVar = {{0, 0, 0, 0}, {0, 1, 0, 0.5}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  const TMatrix covZeroVarNonzero = {{0, 0, 0, 0}, {0, 1, 0.5, 0.5}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  const TMatrix scaleX = Data({{1, 2, 3}, {3, 5, 3}, {1, 1, 1}});
  const TMatrix scaleX2 = Data({{1, 2, 3}, {5, 3, 3}, {1, 1, 1}});
  const TVector scaleM = {0, 0, 3, 0}, scaleD = {0, 1, 0, 1};
  const TMatrix projA = Data({{1, 1}, {7, 2}, {1, 1e10}});
  const TMatrix projB = {{0, 0, 0, 0}, {0, 0, 1, 1e300}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  const std::string inv = "Invalid floating point operation",
                    div = "Floating point division by zero", ovf = "Floating point overflow";
  const std::vector<FaultCase> cases = {
      {"means, no samples",
       [&](TMatrix&, TVector& v) { VariableMeans(big, 0, 1, 3, v); },
       false,
       inv,
       {},
       {{1, 0}, {2, 0}, {3, 0}}},
      {"means, overflow",
       [&](TMatrix&, TVector& v) { VariableMeans(big, 2, 1, 3, v); },
       false,
       ovf,
       {{1, 0}},
       {{2, 0}, {3, 0}}},
      {"std devs, no samples",
       [&](TMatrix&, TVector& v) { VariableStdDevs(big, 0, 1, 3, zeroMeans, v); },
       false,
       inv,
       {},
       {{1, 0}}},
      {"std devs, overflow",
       [&](TMatrix&, TVector& v) { VariableStdDevs(spread, 2, 1, 3, zeroMeans, v); },
       false,
       ovf,
       {{1, 0}},
       {{2, 0}, {3, 0}}},
      {"covariance, no samples",
       [&](TMatrix& m, TVector&) { CovarianceMatrix(big, 0, 1, 3, zeroMeans, m); },
       true,
       inv,
       {},
       {{1, 1}}},
      {"covariance, overflow",
       [&](TMatrix& m, TVector&) { CovarianceMatrix(spread, 2, 1, 3, zeroMeans, m); },
       true,
       ovf,
       {{1, 1}, {1, 2}, {1, 3}},
       {{2, 2}, {2, 3}, {3, 3}, {2, 1}, {3, 1}}},
      {"correlation, 0/0",
       [&](TMatrix& m, TVector&) { CorrelationMatrix(covZeroVar, 1, 3, m); },
       true,
       inv,
       {{1, 1}},
       {{1, 2}, {2, 1}, {1, 3}, {2, 2}}},
      {"correlation, x/0",
       [&](TMatrix& m, TVector&) { CorrelationMatrix(covZeroVarNonzero, 1, 3, m); },
       true,
       div,
       {{1, 1}},
       {{1, 2}, {2, 1}, {1, 3}}},
      {"scale, sample equal to the subtrahend",
       [&](TMatrix& m, TVector&) { ScaleData(scaleX, 3, 1, 3, scaleM, scaleD, m); },
       true,
       inv,
       {{1, 1}, {1, 2}, {1, 3}},
       {{2, 1}, {2, 2}, {3, 1}}},
      {"scale, other sample",
       [&](TMatrix& m, TVector&) { ScaleData(scaleX2, 3, 1, 3, scaleM, scaleD, m); },
       true,
       div,
       {{1, 1}, {1, 3}},
       {{2, 1}, {2, 2}, {3, 1}}},
      {"projection, overflow",
       [&](TMatrix& m, TVector&) { ProjectData(projA, 2, 1, 3, projB, m); },
       true,
       ovf,
       {{1, 1}},
       {{2, 1}, {2, 2}, {3, 1}}},
  };
  for (const FaultCase& fc : cases) {
    SCOPED_TRACE(fc.name);
    TMatrix outM = Filled(3, 3);
    TVector outV = Filled(3);
    std::string got = "no error";
    try {
      fc.run(outM, outV);
    } catch (const EMathError& e) {
      got = e.what();
      // The kind matches the message.
      if (fc.message == inv) {
        EXPECT_NE(dynamic_cast<const EInvalidOp*>(&e), nullptr);
      }
      if (fc.message == div) {
        EXPECT_NE(dynamic_cast<const EZeroDivide*>(&e), nullptr);
      }
      if (fc.message == ovf) {
        EXPECT_NE(dynamic_cast<const EOverflow*>(&e), nullptr);
      }
    }
    EXPECT_EQ(got, fc.message);
    auto at = [&](std::pair<int, int> ij) {
      return fc.matrixOutput ? outM[ij.first][ij.second] : outV[ij.first];
    };
    for (auto ij : fc.written)
      EXPECT_NE(at(ij), kSentinel) << ij.first << "," << ij.second;
    for (auto ij : fc.untouched)
      EXPECT_EQ(at(ij), kSentinel) << ij.first << "," << ij.second;
  }
}

TEST(StatisticsTest, ProjectionFaultLeavesThePartialSumInTheElement) {
  const TMatrix a = Data({{1, 1}, {7, 2}, {1, 1e10}});
  const TMatrix b = {{0, 0, 0, 0}, {0, 0, 1, 1e300}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  TMatrix p = Filled(3, 2);
  EXPECT_THROW(ProjectData(a, 2, 1, 3, b, p), EOverflow);
  // The first sample gives 0 * 1 + 1 * 7 + 1e300 * 1, which a double holds, so this element is
  // finished before the fault in the second sample. The throw then ends the call before row 2 is
  // begun.
  EXPECT_EQ(p[1][1], 7.0 + 1e300);  // complete
  EXPECT_EQ(p[1][2], 2.0);          // 0 + 0*1 + 1*2, then 1e300 * 1e10 overflows
  EXPECT_EQ(p[2][1], kSentinel);
}

}  // namespace

}  // namespace vantor
