// Sizing of the one-based arrays and the elementary helpers.
#include "numeric/matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numeric/helpers.h"

namespace vantor {

namespace {

TEST(SizingTest, VectorsGetUbPlusOneZerosOrBecomeEmpty) {
  TVector v = {7.0, 8.0, 9.0};
  SizeVector(v, 0);
  EXPECT_EQ(v, TVector({0.0}));
  SizeVector(v, -1);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 0u);  // storage released

  TStrVector s = {"a", "b"};
  SizeStrVector(s, 2);
  EXPECT_EQ(s, TStrVector({"", "", ""}));
  SizeStrVector(s, -5);
  EXPECT_TRUE(s.empty());
}

TEST(SizingTest, SizingAFilledArrayClearsItEvenAtTheSameLength) {
  TVector v = {1.0, 2.0, 3.0};
  TVector shared = v;  // another holder keeps its contents
  SizeVector(v, 2);
  EXPECT_EQ(v, TVector({0.0, 0.0, 0.0}));
  EXPECT_EQ(shared, TVector({1.0, 2.0, 3.0}));

  TMatrix m = {{1.0, 2.0}, {3.0, 4.0}};
  SizeMatrix(m, 1, 1);
  EXPECT_EQ(m, TMatrix({{0.0, 0.0}, {0.0, 0.0}}));
}

TEST(SizingTest, MatricesAreRectangularOrEmpty) {
  TMatrix m = {{1.0}, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}};
  SizeMatrix(m, 2, 4);
  ASSERT_EQ(m.size(), 3u);
  for (const TVector& row : m)
    EXPECT_EQ(row, TVector(5, 0.0));
  SizeMatrix(m, 3, -1);
  EXPECT_TRUE(m.empty());
  SizeMatrix(m, -1, 3);
  EXPECT_TRUE(m.empty());
}

TEST(SwapTest, SwapRowsExchangesOnlyTheColumnRange) {
  TMatrix m = {{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 4, 5, 6}};
  SwapRows(1, 2, m, 2, 3);
  EXPECT_EQ(m, TMatrix({{0, 0, 0, 0}, {0, 1, 5, 6}, {0, 4, 2, 3}}));
  const TMatrix before = m;
  SwapRows(1, 1, m, 1, 3);  // i = k
  EXPECT_EQ(m, before);
  SwapRows(1, 2, m, 3, 2);  // Ub < Lb
  EXPECT_EQ(m, before);

  double a = 1.5, b = -2.0;
  SwapReals(a, b);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 1.5);
}

TEST(VectorMinimumTest, EarlierOfEqualValuesAndNaNRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TVector v = {-100.0, 3.0, 1.0, 1.0, 2.0};
  EXPECT_EQ(VectorMinimum(v, 1, 4), 1.0);
  EXPECT_EQ(VectorMinimum(v, 3, 3), 1.0);
  EXPECT_EQ(VectorMinimum(v, 4, 2), 2.0);  // Ub <= Lb: V[Lb]
  EXPECT_EQ(VectorMinimum(v, 1, 1), 3.0);  // element 0 is not looked at

  // A NaN replaces the running minimum, and what follows a NaN replaces it.
  TVector w = {0.0, 1.0, nan, 5.0};
  EXPECT_EQ(VectorMinimum(w, 1, 3), 5.0);
  EXPECT_TRUE(std::isnan(VectorMinimum(w, 1, 2)));
  // Equal values: the earlier one stands (visible through the sign of zero).
  TVector z = {0.0, 0.0, -0.0};
  EXPECT_FALSE(std::signbit(VectorMinimum(z, 1, 2)));
}

TEST(HelpersTest, SignOfMinIntAndDecimalLog) {
  EXPECT_EQ(SignOf(0.0), 1);
  EXPECT_EQ(SignOf(-0.0), 1);
  EXPECT_EQ(SignOf(2.5), 1);
  EXPECT_EQ(SignOf(-0.5), -1);
  EXPECT_EQ(SignOf(std::numeric_limits<double>::quiet_NaN()), -1);

  EXPECT_EQ(MinInt(5, 5), 5);
  EXPECT_EQ(MinInt(300, 12), 12);
  EXPECT_EQ(MinInt(-3, 4), -3);

  EXPECT_NEAR(DecimalLog(100.0), 2.0, std::ldexp(1.0, -51));
  EXPECT_NEAR(DecimalLog(10.0), 1.0, std::ldexp(1.0, -52));
  // ln x times log10(e) in extended, rounded once.
  for (double x : {2.0, 3.7, 1234.5, 1e300}) {
    const long double expected = std::log(static_cast<long double>(x)) * 0.43429448190325182765L;
    EXPECT_EQ(DecimalLog(x), static_cast<double>(expected)) << x;
  }
}

}  // namespace

}  // namespace vantor
