#include "ui/plots/figures/label_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace vantor {
namespace {

// Distance from (x, y) to the nearest point of the box (zero inside it).
double DistanceToBox(double x, double y, const LabelBox& b) {
  const double dx = x < b.left ? b.left - x : (x > b.right() ? x - b.right() : 0);
  const double dy = y < b.top ? b.top - y : (y > b.bottom() ? y - b.bottom() : 0);
  return std::hypot(dx, dy);
}

double Clearance(const LabelArea& area) {
  return area.pointRadius + area.gap;
}

// Whether `box` could have been kept for `r` against the final layout: inside,
// clear of every kept label and of every point but the label's own.
bool Free(const LabelBox& box, const LabelRequest& r, const std::vector<LabelPoint>& points,
          const std::vector<PlacedLabel>& placed, const LabelArea& area) {
  const LabelBox& b = area.bounds;
  if (box.left < b.left || box.top < b.top || box.right() > b.right() || box.bottom() > b.bottom())
    return false;
  for (const PlacedLabel& p : placed)
    if (BoxesOverlap(box, p.box)) return false;
  for (const LabelPoint& p : points)
    if (!(p.x == r.x && p.y == r.y) && DistanceToBox(p.x, p.y, box) < Clearance(area) - 1e-9)
      return false;
  return true;
}

// Every rule of a layout, checked by brute force over all pairs.
void ExpectValidLayout(const std::vector<LabelRequest>& requests,
                       const std::vector<LabelPoint>& points, const LabelArea& area,
                       const std::vector<PlacedLabel>& placed) {
  const double clearance = Clearance(area);
  const LabelBox& bounds = area.bounds;
  std::set<std::size_t> seen;
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const PlacedLabel& p = placed[k];
    ASSERT_LT(p.request, requests.size());
    EXPECT_TRUE(seen.insert(p.request).second) << "label " << p.request << " placed twice";
    const LabelRequest& r = requests[p.request];
    EXPECT_DOUBLE_EQ(p.box.width, r.width);
    EXPECT_DOUBLE_EQ(p.box.height, r.height);
    EXPECT_GE(p.box.left, bounds.left);
    EXPECT_GE(p.box.top, bounds.top);
    EXPECT_LE(p.box.right(), bounds.right());
    EXPECT_LE(p.box.bottom(), bounds.bottom());
    for (std::size_t j = 0; j < k; ++j)
      EXPECT_FALSE(BoxesOverlap(p.box, placed[j].box))
          << "labels " << placed[j].request << " and " << p.request << " overlap";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const LabelPoint& q = points[i];
      if (q.x == r.x && q.y == r.y) continue;
      EXPECT_GE(DistanceToBox(q.x, q.y, p.box), clearance - 1e-9)
          << "label " << p.request << " covers point " << i;
    }
    // Adjacent means at the clearance exactly; a leader only when farther.
    const double own = DistanceToBox(r.x, r.y, p.box);
    if (p.leader) {
      EXPECT_GT(own, clearance + 1e-6) << "label " << p.request;
    } else {
      EXPECT_NEAR(own, clearance, 1e-9) << "label " << p.request;
    }
    if (k > 0) {
      EXPECT_GE(requests[placed[k - 1].request].priority, r.priority);
    }
  }
  // A label left out had no room even at its first place, right of the point
  // (kept labels only grow, so room now would have been room when it was tried).
  if (requests.size() > area.maxLabels) return;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (seen.count(i)) continue;
    const LabelRequest& r = requests[i];
    const LabelBox right{r.x + clearance, r.y - r.height / 2, r.width, r.height};
    EXPECT_FALSE(Free(right, r, points, placed, area)) << "label " << i << " dropped with room";
  }
}

TEST(LabelLayout, BoxesOverlapOnlyBeyondTheirEdges) {
  const LabelBox a{0, 0, 10, 10};
  struct Case {
    LabelBox b;
    bool overlap;
  } cases[] = {
      {{5, 5, 10, 10}, true},      // corners crossed
      {{2, 2, 3, 3}, true},        // inside
      {{-5, -5, 20, 20}, true},    // around
      {{10, 0, 5, 10}, false},     // sharing the right edge
      {{0, -4, 10, 4}, false},     // sharing the top edge
      {{10, 10, 5, 5}, false},     // sharing a corner
      {{20, 0, 5, 5}, false},      // apart
      {{9.99, 9.99, 1, 1}, true},  // a sliver
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxesOverlap(a, c.b), c.overlap) << c.b.left << "," << c.b.top;
    EXPECT_EQ(BoxesOverlap(c.b, a), c.overlap) << c.b.left << "," << c.b.top;
  }
}

TEST(LabelLayout, RandomCloudsKeepEveryRule) {
  for (unsigned seed : {1u, 7u, 42u, 2024u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> ux(0, 900), uy(0, 600), uw(15, 70), uh(9, 14), up(0, 10);
    LabelArea area;
    area.bounds = {20, 10, 860, 580};  // points outside the bounds still block labels
    area.pointRadius = 2.5;
    area.gap = 1.5;
    std::vector<LabelPoint> points(2000);
    for (LabelPoint& p : points)
      p = {ux(random), uy(random)};
    for (int i = 0; i < 20; ++i)
      points[100 + i] = points[i];  // some points drawn twice
    std::vector<LabelRequest> requests;
    for (std::size_t i = 0; i < 300; ++i) {
      const LabelPoint& p = points[i * 5];
      requests.push_back({p.x, p.y, uw(random), uh(random), std::round(up(random))});
    }
    const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
    ExpectValidLayout(requests, points, area, placed);
    const auto leaders =
        std::count_if(placed.begin(), placed.end(), [](const PlacedLabel& p) { return p.leader; });
    // The cloud is dense enough that every outcome occurs.
    EXPECT_GT(placed.size(), 30u);
    EXPECT_LT(placed.size(), requests.size());
    EXPECT_GT(leaders, 0);
    EXPECT_LT(leaders, static_cast<long>(placed.size()));
  }
}

TEST(LabelLayout, CrowdedPointsDropSomeLabels) {
  // A tight row of labelled points in a strip: not all their labels fit.
  LabelArea area;
  area.bounds = {0, 0, 200, 60};
  std::vector<LabelPoint> points;
  std::vector<LabelRequest> requests;
  for (int i = 0; i < 40; ++i) {
    const double x = 10 + 4.5 * i, y = 30 + (i % 3) * 3;
    points.push_back({x, y});
    requests.push_back({x, y, 36, 11, static_cast<double>(i % 4)});
  }
  const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
  ExpectValidLayout(requests, points, area, placed);
  EXPECT_GT(placed.size(), 0u);
  EXPECT_LT(placed.size(), requests.size());
}

// One point whose label fits only to its right: two labels asking for the same
// room, the one that comes first in priority order wins it.
TEST(LabelLayout, PriorityOrderWinsTheRoom) {
  LabelArea area;
  area.bounds = {0, 0, 100, 20};
  const std::vector<LabelPoint> points = {{10, 10}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double first, second;
    std::size_t winner;
  } cases[] = {{1, 2, 1}, {2, 1, 0}, {5, 5, 0}, {-3, -3, 0}, {nan, 0, 1}, {0, nan, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " vs " << c.second);
    const std::vector<LabelRequest> requests = {{10, 10, 80, 16, c.first},
                                                {10, 10, 80, 16, c.second}};
    const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].request, c.winner);
  }
}

TEST(LabelLayout, ResultFollowsPriorityAndStopsAtMaxLabels) {
  LabelArea area;
  area.bounds = {0, 0, 1000, 100};
  area.maxLabels = 3;
  std::vector<LabelRequest> requests;
  std::vector<LabelPoint> points;
  const double priorities[] = {1, 9, 4, 4, 7, 0, 8};
  for (std::size_t i = 0; i < std::size(priorities); ++i) {
    points.push_back({50.0 + 120 * i, 50});
    requests.push_back({points.back().x, 50, 30, 10, priorities[i]});
  }
  std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].request, 1u);
  EXPECT_EQ(placed[1].request, 6u);
  EXPECT_EQ(placed[2].request, 4u);

  area.maxLabels = 100;
  placed = PlaceLabels(requests, points, area);
  std::vector<std::size_t> order;
  for (const PlacedLabel& p : placed)
    order.push_back(p.request);
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 6, 4, 2, 3, 0, 5}));

  area.maxLabels = 0;
  EXPECT_TRUE(PlaceLabels(requests, points, area).empty());
}

TEST(LabelLayout, EqualPrioritiesKeepTheGivenOrder) {
  // Enough labels that a sort which is not stable would reorder them.
  LabelArea area;
  area.bounds = {0, 0, 1000, 1000};
  std::vector<LabelRequest> requests;
  std::vector<LabelPoint> points;
  for (int i = 0; i < 90; ++i) {
    points.push_back({20.0 + 100 * (i % 9), 20.0 + 100 * (i / 9)});
    requests.push_back({points.back().x, points.back().y, 30, 10, static_cast<double>(i % 3)});
  }
  const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
  ASSERT_EQ(placed.size(), requests.size());
  std::vector<std::size_t> order, expected;
  for (const PlacedLabel& p : placed)
    order.push_back(p.request);
  for (int priority = 2; priority >= 0; --priority)
    for (std::size_t i = priority; i < requests.size(); i += 3)
      expected.push_back(i);
  EXPECT_EQ(order, expected);
}

// Where a single label goes, with a few points in its way. Bounds 200 x 100,
// label 40 x 10 at (100, 50), clearance 3: right is [103, 143] x [45, 55].
TEST(LabelLayout, LonePointPlaces) {
  struct Case {
    const char* what;
    double x;
    std::vector<LabelPoint> others;
    double left, top;
  } cases[] = {
      {"alone: right, centred", 100, {}, 103, 45},
      {"same point drawn again is its own", 100, {{100, 50}, {100, 50}}, 103, 45},
      {"near the right edge: left", 185, {}, 142, 45},
      {"a point in the right box: left", 100, {{110, 50}}, 57, 45},
      {"a point just off its own: left", 100, {{100.5, 50}}, 57, 45},
      // The disc's square reaches the box's corner but the disc does not.
      {"disc clear of the corner: right", 100, {{145.5, 57.5}}, 103, 45},
      {"disc over the corner: left", 100, {{145, 56.5}}, 57, 45},
  };
  LabelArea area;
  area.bounds = {0, 0, 200, 100};
  area.pointRadius = 2;
  area.gap = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LabelPoint> points = c.others;
    points.push_back({c.x, 50});
    const std::vector<LabelRequest> requests = {{c.x, 50, 40, 10, 0}};
    const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0].box.left, c.left);
    EXPECT_DOUBLE_EQ(placed[0].box.top, c.top);
    EXPECT_FALSE(placed[0].leader);
  }
}

TEST(LabelLayout, OwnPointNeverBlocksItsLabel) {
  // Awkward coordinates and clearances, where the box's offset from its point
  // rounds to a hair under the clearance: the label must still sit next to its
  // point, at the right or, near the top right of the area, at the lower left.
  for (double radius : {1.3, 2.1, 0.7}) {
    for (int k = 0; k < 40; ++k) {
      LabelArea area;
      area.bounds = {0, 0, 300, 200};
      area.pointRadius = radius;
      area.gap = 0.3;
      const double c = radius + area.gap;
      for (const LabelPoint& at : {LabelPoint{100 + k / 3.0 + 0.1, 50 + k / 7.0 + 0.3},
                                   LabelPoint{295 - k / 10.0 - 0.1, 3 + k / 70.0}}) {
        SCOPED_TRACE(testing::Message() << radius << " " << at.x << "," << at.y);
        const std::vector<LabelPoint> points = {at, at};
        const std::vector<LabelRequest> requests = {{at.x, at.y, 40, 10, 0}};
        const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_FALSE(placed[0].leader);
        if (at.x < 200) {
          EXPECT_DOUBLE_EQ(placed[0].box.left, at.x + c);
        } else {
          EXPECT_LT(placed[0].box.right(), at.x);
          EXPECT_GT(placed[0].box.top, at.y);
        }
        ExpectValidLayout(requests, points, area, placed);
      }
    }
  }
}

TEST(LabelLayout, AllNearPlacesTakenGoesFartherWithALeader) {
  LabelArea area;
  area.bounds = {0, 0, 200, 100};
  // Points left, right, above and below (100, 50) block all eight near places
  // but none of the far ones to the right.
  const std::vector<LabelPoint> points = {{100, 50}, {104, 50}, {96, 50}, {100, 46}, {100, 54}};
  const std::vector<LabelRequest> requests = {{100, 50, 40, 10, 0}};
  const std::vector<PlacedLabel> placed = PlaceLabels(requests, points, area);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_TRUE(placed[0].leader);
  EXPECT_GT(placed[0].box.left, 103);  // farther right than the near place
  EXPECT_DOUBLE_EQ(placed[0].box.top, 45);
  ExpectValidLayout(requests, points, area, placed);
}

TEST(LabelLayout, UnusableInputPlacesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<LabelPoint> points = {{50, 50}};
  LabelArea area;
  area.bounds = {0, 0, 100, 100};
  const std::vector<LabelRequest> broken = {
      {nan, 50, 10, 10, 0}, {50, inf, 10, 10, 0}, {50, 50, 0, 10, 0}, {50, 50, 10, -1, 0}};
  for (const LabelRequest& r : broken)
    EXPECT_TRUE(PlaceLabels({r}, points, area).empty()) << r.x << "," << r.y;
  // Broken requests do not use up the labels tried.
  area.maxLabels = 1;
  std::vector<LabelRequest> mixed = broken;
  mixed.push_back({50, 50, 10, 10, -5});
  const std::vector<PlacedLabel> placed = PlaceLabels(mixed, points, area);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].request, broken.size());

  for (const LabelBox& bounds : {LabelBox{0, 0, 0, 100}, LabelBox{0, 0, nan, 100}}) {
    area.bounds = bounds;
    EXPECT_TRUE(PlaceLabels({{50, 50, 10, 10, 0}}, points, area).empty());
  }
  // A label larger than the area has nowhere to go.
  area.bounds = {0, 0, 100, 100};
  EXPECT_TRUE(PlaceLabels({{50, 50, 120, 10, 0}}, points, area).empty());
}

}  // namespace
}  // namespace vantor
