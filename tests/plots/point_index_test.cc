#include "ui/plots/figures/point_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace vantor {
namespace {

// The answer by looking at every point, in the same metric.
std::optional<std::size_t> BruteNearest(const std::vector<double>& xs,
                                        const std::vector<double>& ys, double x, double y,
                                        double reachX, double reachY) {
  std::optional<std::size_t> best;
  double bestDistance = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
    const double dx = (xs[i] - x) / reachX, dy = (ys[i] - y) / reachY;
    const double d = dx * dx + dy * dy;
    if (d <= 1 && (!best || d < bestDistance)) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// Clouds far wider than tall, searched with reaches of very different shape
// than the cloud's: the grid's cells are nothing like the search window.
TEST(PointIndex, MatchesBruteForceOnRandomClouds) {
  struct Case {
    unsigned seed;
    std::size_t count;
    double width, height;  // of the cloud
    double reachX, reachY;
    bool onLattice;  // coordinates rounded, so duplicates and equal distances occur
  } cases[] = {
      {3, 3000, 100, 1, 0.8, 0.01, false}, {89, 3000, 1, 100, 0.01, 0.8, false},
      {5, 3000, 100, 1, 0.02, 0.2, false}, {8, 500, 1, 1000, 0.05, 30, false},
      {13, 2000, 50, 50, 1.0, 1.0, true},  {21, 2000, 20, 2, 0.35, 0.07, true},
      {34, 10, 1, 1, 0.3, 0.3, false},     {55, 4000, 1e-6, 1e6, 1e-8, 5e3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto coordinate = [&](double extent) {
      const double v = (unit(random) - 0.5) * extent;
      return c.onLattice ? std::round(v * 10) / 10 : v;
    };
    std::vector<double> xs(c.count), ys(c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      xs[i] = coordinate(c.width);
      ys[i] = coordinate(c.height);
    }
    const PointIndex index(xs, ys);
    ASSERT_EQ(index.size(), c.count);
    int found = 0, missed = 0;
    for (int q = 0; q < 3000; ++q) {
      // Queries reach a little past the cloud on every side.
      const double x = coordinate(c.width * 1.2), y = coordinate(c.height * 1.2);
      const auto expected = BruteNearest(xs, ys, x, y, c.reachX, c.reachY);
      ASSERT_EQ(index.Nearest(x, y, c.reachX, c.reachY), expected) << x << "," << y;
      ++(expected ? found : missed);
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
  }
}

TEST(PointIndex, EmptyFindsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PointIndex().size(), 0u);
  EXPECT_FALSE(PointIndex().Nearest(0, 0, 1, 1));
  EXPECT_FALSE(PointIndex({}, {}).Nearest(0, 0, 1e9, 1e9));
  const PointIndex broken({nan, inf, 1}, {0, 0, -inf});
  EXPECT_EQ(broken.size(), 3u);
  EXPECT_FALSE(broken.Nearest(0, 0, 1e9, 1e9));
  EXPECT_FALSE(broken.Nearest(1, 0, 1e9, 1e9));
}

TEST(PointIndex, NonFinitePointsAndQueriesAreNeverMatched) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The broken points sit first, so a tie-break to the lower index would show them.
  const PointIndex index({nan, 2, inf, 2, 5}, {2, nan, 2, 2, 5});
  EXPECT_EQ(index.Nearest(2, 2, 1, 1), 3u);
  EXPECT_EQ(index.Nearest(2.1, 1.9, 10, 10), 3u);
  EXPECT_EQ(index.Nearest(4.5, 4.5, 1, 1), 4u);
  EXPECT_FALSE(index.Nearest(nan, 2, 1, 1));
  EXPECT_FALSE(index.Nearest(2, inf, 1, 1));
  EXPECT_FALSE(index.Nearest(2, 2, nan, 1));
  EXPECT_FALSE(index.Nearest(2, 2, 1, 0));
  EXPECT_FALSE(index.Nearest(2, 2, -1, 1));
}

TEST(PointIndex, TiesGoToTheFirstPoint) {
  // Equal distances in the reach's metric, not in plain units: (2, 0) and
  // (0, 1) are both one half away when reachX is twice reachY.
  struct Case {
    std::vector<double> x, y;
    double qx, qy, reachX, reachY;
    std::size_t expected;
  } cases[] = {
      {{1, -1}, {0, 0}, 0, 0, 2, 2, 0},      {{-1, 1}, {0, 0}, 0, 0, 2, 2, 0},
      {{3, 3, 3}, {3, 3, 3}, 3, 3, 1, 1, 0}, {{9, 3, 3}, {9, 3, 3}, 3.2, 3, 1, 1, 1},
      {{0, 2}, {1, 0}, 0, 0, 4, 2, 0},       {{2, 0}, {0, 1}, 0, 0, 4, 2, 0},
  };
  for (const Case& c : cases) {
    const PointIndex index(c.x, c.y);
    EXPECT_EQ(index.Nearest(c.qx, c.qy, c.reachX, c.reachY), c.expected) << c.x[0] << "," << c.y[0];
  }
}

TEST(PointIndex, ReachIsPerAxisAndInclusive) {
  // One point; the same offsets are in or out depending on the axis' reach.
  const PointIndex index({0}, {0});
  EXPECT_EQ(index.Nearest(0.5, 0, 0.5, 0.01), 0u);  // exactly one unit away
  EXPECT_FALSE(index.Nearest(0.5000001, 0, 0.5, 0.01));
  EXPECT_FALSE(index.Nearest(0, 0.5, 0.5, 0.01));
  EXPECT_EQ(index.Nearest(0.3, 0.006, 0.5, 0.01), 0u);  // 0.36 + 0.36 < 1
  EXPECT_FALSE(index.Nearest(0.4, 0.008, 0.5, 0.01));   // 0.64 + 0.64 > 1
  // Nearest in the metric, not in plain distance.
  const PointIndex two({1, 0}, {0, 0.5});
  EXPECT_EQ(two.Nearest(0, 0, 10, 1), 0u);
  EXPECT_EQ(two.Nearest(0, 0, 1, 10), 1u);
}

TEST(PointIndex, DegenerateCloudsAndFarQueries) {
  // All on one vertical line, all on one spot, two points far apart: the grid
  // still finds them, and queries beyond the bounding box reach its edge.
  std::vector<double> lineX(100, 4), lineY;
  for (int i = 0; i < 100; ++i)
    lineY.push_back(i);
  const PointIndex line(lineX, lineY);
  EXPECT_EQ(line.Nearest(4.2, 41.9, 1, 1), 42u);
  EXPECT_EQ(line.Nearest(4, -0.9, 1, 1), 0u);
  EXPECT_EQ(line.Nearest(4.9, 99.1, 1, 1), 99u);
  EXPECT_FALSE(line.Nearest(6, 50, 1, 1));

  const PointIndex spot(std::vector<double>(5, 7), std::vector<double>(5, 7));
  EXPECT_EQ(spot.Nearest(7.5, 7, 1, 1), 0u);
  EXPECT_FALSE(spot.Nearest(9, 7, 1, 1));

  const PointIndex apart({-1e300, 1e300}, {0, 1});
  EXPECT_EQ(apart.Nearest(-1e300, 0, 1, 1), 0u);
  EXPECT_EQ(apart.Nearest(1e300, 1, 1e290, 1), 1u);
  EXPECT_FALSE(apart.Nearest(0, 0, 1, 1));
}

}  // namespace
}  // namespace vantor
