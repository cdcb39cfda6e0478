// The geometry behind the scores plot's ellipses and the biplot, against the
// formulas written out here from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/compute/biplot.h"
#include "analysis/compute/ellipses.h"
#include "analysis/compute/outliers.h"

namespace vantor {
namespace {

// Chi-square(0.95; 2) = -2 ln 0.05.
const double kChi95_2 = -2 * std::log(0.05);

TEST(HotellingEllipse, SemiAxesAreScoreSDsTimesTheRootOfTheT2Limit) {
  struct Case {
    double lambdaX, lambdaY;
    int n;
  };
  const Case cases[] = {{4, 1, 12}, {2.5, 0.25, 12}, {1, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lambdaX) + " " + std::to_string(c.lambdaY));
    const Ellipse e = HotellingEllipse(c.lambdaX, c.lambdaY, c.n, 0.95);
    // (n - 1)² / n times the Beta(1, (n - 3) / 2) quantile, 1 - 0.05^(2 / (n - 3)), at n = 12.
    const double limit = 121.0 / 12 * (1 - std::pow(0.05, 1 / 4.5));
    const double sx2 = 12.0 / 11 * c.lambdaX, sy2 = 12.0 / 11 * c.lambdaY;
    EXPECT_NEAR(e.radiusU, std::sqrt(sx2 * limit), 1e-5 * std::sqrt(sx2 * limit));
    EXPECT_NEAR(e.radiusV, std::sqrt(sy2 * limit), 1e-5 * std::sqrt(sy2 * limit));
    EXPECT_EQ(e.centreX, 0);
    EXPECT_EQ(e.centreY, 0);
    EXPECT_EQ(e.angle, 0);
    // A point on the outline has T² equal to the limit of a two-component model.
    for (const auto& [x, y] : EllipseOutline(e, 16)) {
      EXPECT_NEAR(x * x / sx2 + y * y / sy2, T2Limit(0.95, 2, c.n, SampleOrigin::Model), 1e-9);
    }
  }
}

TEST(HotellingEllipse, UndefinedOrRefused) {
  // Two samples leave no degrees of freedom for A = 2.
  const Ellipse none = HotellingEllipse(1, 1, 2, 0.95);
  EXPECT_TRUE(std::isnan(none.radiusU));
  EXPECT_TRUE(std::isnan(none.radiusV));
  EXPECT_THROW(HotellingEllipse(0, 1, 10, 0.95), std::invalid_argument);
  EXPECT_THROW(HotellingEllipse(1, -1, 10, 0.95), std::invalid_argument);
}

TEST(ConcentrationEllipse, AxisAlignedAndRotatedGroups) {
  // Four points at (+-a, 0) and (0, +-b) around (cx, cy): covariance diag(2a²/3, 2b²/3).
  {
    const double a = 3, b = 1, cx = 5, cy = -2;
    const auto e = ConcentrationEllipse({cx + a, cx - a, cx, cx}, {cy, cy, cy + b, cy - b}, 0.95);
    ASSERT_TRUE(e.has_value());
    EXPECT_DOUBLE_EQ(e->centreX, cx);
    EXPECT_DOUBLE_EQ(e->centreY, cy);
    EXPECT_NEAR(e->radiusU, std::sqrt(kChi95_2 * 2 * a * a / 3), 1e-12);
    EXPECT_NEAR(e->radiusV, std::sqrt(kChi95_2 * 2 * b * b / 3), 1e-12);
    EXPECT_NEAR(e->angle, 0, 1e-12);
  }
  // The same group turned by 45 degrees: the long axis turns with it.
  {
    const double h = 3 / std::sqrt(2.0), k = 1 / std::sqrt(2.0);
    const auto e = ConcentrationEllipse({h, -h, -k, k}, {h, -h, k, -k}, 0.95);
    ASSERT_TRUE(e.has_value());
    EXPECT_NEAR(e->radiusU, std::sqrt(kChi95_2 * 6), 1e-12);
    EXPECT_NEAR(e->radiusV, std::sqrt(kChi95_2 * 2.0 / 3), 1e-12);
    EXPECT_NEAR(e->angle, std::numbers::pi / 4, 1e-12);
    // Each outline point p satisfies p' S^-1 p = chi²: S has eigenvalues 6 and 2/3 along
    // (1, 1)/sqrt 2 and (-1, 1)/sqrt 2.
    for (const auto& [x, y] : EllipseOutline(*e, 12)) {
      const double u = (x + y) / std::sqrt(2.0), v = (y - x) / std::sqrt(2.0);
      EXPECT_NEAR(u * u / 6 + v * v / (2.0 / 3), kChi95_2, 1e-9);
    }
  }
}

TEST(ConcentrationEllipse, TooFewPointsOrMismatchedSizes) {
  EXPECT_FALSE(ConcentrationEllipse({1, 2}, {3, 4}, 0.95).has_value());
  EXPECT_FALSE(ConcentrationEllipse({}, {}, 0.95).has_value());
  EXPECT_THROW(ConcentrationEllipse({1, 2, 3}, {1, 2}, 0.95), std::invalid_argument);
}

TEST(EllipseOutline, ClosedWithTheAskedNumberOfPoints) {
  const auto points = EllipseOutline(Ellipse{1, 2, 3, 1, 0}, 8);
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points.front(), points.back());
  EXPECT_DOUBLE_EQ(points[0].first, 4);   // centre + radiusU along x
  EXPECT_DOUBLE_EQ(points[2].second, 3);  // a quarter turn: centre + radiusV along y
}

TEST(Biplot, ScaleBringsTheLongestArrowToTheFarthestSample) {
  struct Case {
    std::vector<double> sx, sy, lx, ly;
    double scale;
  };
  const Case cases[] = {
      // Farthest sample at distance 5 (3, 4), longest loading 0.5 (0.3, 0.4).
      {{3, -1, 0}, {4, 1, 0}, {0.3, 0.1}, {0.4, 0}, 10},
      // A negative loading counts by its length.
      {{0, 2}, {0, 0}, {-0.25}, {0}, 8},
      // No arrows, or all at the origin: nothing to stretch.
      {{1}, {1}, {}, {}, 1},
      {{1}, {1}, {0, 0}, {0, 0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(BiplotScale(c.sx, c.sy, c.lx, c.ly), c.scale);
  EXPECT_THROW(BiplotScale({1}, {1, 2}, {}, {}), std::invalid_argument);
}

TEST(Biplot, LargestContributionsBySquaredLengthInThePlane) {
  const std::vector<double> x = {0.1, -0.6, 0.3, 0.0, 0.4};
  const std::vector<double> y = {0.1, 0.0, -0.4, 0.5, 0.3};
  // Squared lengths 0.02, 0.36, 0.25, 0.25, 0.25: ties stay in file order.
  EXPECT_EQ(LargestContributions(x, y, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(LargestContributions(x, y, 10), (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_TRUE(LargestContributions(x, y, 0).empty());
  EXPECT_THROW(LargestContributions({1}, {}, 1), std::invalid_argument);
}

}  // namespace
}  // namespace vantor
