#include "ui/plots/figures/label_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantor {

bool BoxesOverlap(const LabelBox& a, const LabelBox& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

namespace {

// The cell holding position t (in cells from the grid's origin) among n,
// clamped so that rounding at the edges and far-away values stay in range.
std::size_t ClampCell(double t, std::size_t n) {
  if (!(t > 0)) return 0;
  if (t >= static_cast<double>(n)) return n - 1;
  return static_cast<std::size_t>(t);
}

struct Grid {
  double left = 0, top = 0, cellW = 1, cellH = 1;
  std::size_t columns = 1, rows = 1;

  std::size_t Column(double x) const { return ClampCell((x - left) / cellW, columns); }
  std::size_t Row(double y) const { return ClampCell((y - top) / cellH, rows); }
  std::size_t Cells() const { return columns * rows; }
};

// Cells of about the median label, over the bounds widened by the reach of a
// point's disc (a point just outside can still touch a label inside). The
// count is capped near the number of things bucketed, so that tiny labels in a
// large area cost no more memory than the points themselves.
Grid MakeGrid(const LabelBox& region, double labelW, double labelH, std::size_t items) {
  Grid g;
  g.left = region.left;
  g.top = region.top;
  const double maxCells = static_cast<double>(std::max<std::size_t>(64, 4 * items));
  double cellW = std::max(labelW, region.width / maxCells);
  double cellH = std::max(labelH, region.height / maxCells);
  double columns = std::max(1.0, std::ceil(region.width / cellW));
  double rows = std::max(1.0, std::ceil(region.height / cellH));
  if (columns * rows > maxCells) {
    const double grow = std::sqrt(columns * rows / maxCells);
    cellW *= grow;
    cellH *= grow;
    columns = std::max(1.0, std::ceil(region.width / cellW));
    rows = std::max(1.0, std::ceil(region.height / cellH));
  }
  g.cellW = cellW;
  g.cellH = cellH;
  g.columns = static_cast<std::size_t>(std::min(columns, maxCells));
  g.rows = static_cast<std::size_t>(std::min(rows, maxCells));
  return g;
}

// The box of a label at one of the eight places around (x, y), `offset` from
// the point: right, left, above, below, then the corners above-right,
// above-left, below-right and below-left. A corner box's nearest corner is
// `offset` from the point too, so every place keeps the same clearance.
LabelBox Candidate(const LabelRequest& r, int place, double offset) {
  const double w = r.width, h = r.height;
  const double c = offset / std::sqrt(2.0);
  double left = 0, top = 0;
  switch (place) {
    case 0:
      left = r.x + offset, top = r.y - h / 2;
      break;
    case 1:
      left = r.x - offset - w, top = r.y - h / 2;
      break;
    case 2:
      left = r.x - w / 2, top = r.y - offset - h;
      break;
    case 3:
      left = r.x - w / 2, top = r.y + offset;
      break;
    case 4:
      left = r.x + c, top = r.y - c - h;
      break;
    case 5:
      left = r.x - c - w, top = r.y - c - h;
      break;
    case 6:
      left = r.x + c, top = r.y + c;
      break;
    default:
      left = r.x - c - w, top = r.y + c;
      break;
  }
  return LabelBox{left, top, w, h};
}

bool Inside(const LabelBox& box, const LabelBox& bounds) {
  return box.left >= bounds.left && box.top >= bounds.top && box.right() <= bounds.right() &&
         box.bottom() <= bounds.bottom();
}

// Whether the disc of `radius` about (px, py) reaches into the box: the
// distance from the centre to the box's nearest point, not to its corners or
// to the disc's bounding square.
bool DiscTouchesBox(double px, double py, double radius, const LabelBox& box) {
  const double dx = std::max({box.left - px, 0.0, px - box.right()});
  const double dy = std::max({box.top - py, 0.0, py - box.bottom()});
  return dx * dx + dy * dy < radius * radius;
}

bool Usable(const LabelRequest& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height) && r.width > 0 && r.height > 0;
}

double Median(std::vector<double> v) {
  auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

}  // namespace

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests,
                                     const std::vector<LabelPoint>& points, const LabelArea& area) {
  std::vector<PlacedLabel> placed;
  const LabelBox& bounds = area.bounds;
  const double reach = std::max(0.0, area.pointRadius) + std::max(0.0, area.gap);
  if (!std::isfinite(bounds.left) || !std::isfinite(bounds.top) || !std::isfinite(bounds.width) ||
      !std::isfinite(bounds.height) || bounds.width <= 0 || bounds.height <= 0 ||
      !std::isfinite(reach) || area.maxLabels == 0)
    return placed;

  // Highest priority first, equal ones as given; a NaN priority counts as the
  // lowest so that the order stays a strict one. Empty or broken requests have
  // nothing to show and do not use up `maxLabels`.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < requests.size(); ++i)
    if (Usable(requests[i])) order.push_back(i);
  auto key = [&](std::size_t i) {
    const double p = requests[i].priority;
    return std::isnan(p) ? -std::numeric_limits<double>::infinity() : p;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
  if (order.size() > area.maxLabels) order.resize(area.maxLabels);
  if (order.empty()) return placed;

  std::vector<double> widths, heights;
  for (std::size_t i : order) {
    widths.push_back(requests[i].width);
    heights.push_back(requests[i].height);
  }
  const LabelBox region{bounds.left - reach, bounds.top - reach, bounds.width + 2 * reach,
                        bounds.height + 2 * reach};
  const Grid grid = MakeGrid(region, Median(widths), Median(heights), points.size() + order.size());

  // Points in compressed buckets (they never move); only those whose disc can
  // reach into the bounds.
  std::vector<std::size_t> pointCell(points.size(), grid.Cells());
  std::vector<std::size_t> pointStart(grid.Cells() + 1, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const LabelPoint& p = points[i];
    if (!(p.x >= region.left && p.x <= region.right() && p.y >= region.top &&
          p.y <= region.bottom()))
      continue;
    pointCell[i] = grid.Row(p.y) * grid.columns + grid.Column(p.x);
    ++pointStart[pointCell[i] + 1];
  }
  for (std::size_t c = 0; c < grid.Cells(); ++c)
    pointStart[c + 1] += pointStart[c];
  std::vector<std::size_t> pointOrder(pointStart.back());
  {
    std::vector<std::size_t> fill(pointStart.begin(), pointStart.end() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
      if (pointCell[i] < grid.Cells()) pointOrder[fill[pointCell[i]]++] = i;
  }

  // Kept labels, listed in every cell their box covers.
  std::vector<std::vector<std::size_t>> labelCells(grid.Cells());

  auto fits = [&](const LabelRequest& r, const LabelBox& box) {
    if (!Inside(box, bounds)) return false;
    for (std::size_t row = grid.Row(box.top); row <= grid.Row(box.bottom()); ++row)
      for (std::size_t col = grid.Column(box.left); col <= grid.Column(box.right()); ++col)
        for (std::size_t k : labelCells[row * grid.columns + col])
          if (BoxesOverlap(box, placed[k].box)) return false;
    for (std::size_t row = grid.Row(box.top - reach); row <= grid.Row(box.bottom() + reach); ++row)
      for (std::size_t col = grid.Column(box.left - reach); col <= grid.Column(box.right() + reach);
           ++col) {
        const std::size_t c = row * grid.columns + col;
        for (std::size_t k = pointStart[c]; k < pointStart[c + 1]; ++k) {
          const LabelPoint& p = points[pointOrder[k]];
          if (p.x == r.x && p.y == r.y) continue;  // the label's own point
          if (DiscTouchesBox(p.x, p.y, reach, box)) return false;
        }
      }
    return true;
  };

  for (std::size_t i : order) {
    const LabelRequest& r = requests[i];
    // Far places clear the near ones by the text's height, enough for the
    // leader line to be seen.
    const double offsets[2] = {reach, reach + r.height};
    bool kept = false;
    for (int ring = 0; ring < 2 && !kept; ++ring)
      for (int place = 0; place < 8 && !kept; ++place) {
        const LabelBox box = Candidate(r, place, offsets[ring]);
        if (!fits(r, box)) continue;
        const std::size_t k = placed.size();
        placed.push_back(PlacedLabel{i, box, ring == 1});
        for (std::size_t row = grid.Row(box.top); row <= grid.Row(box.bottom()); ++row)
          for (std::size_t col = grid.Column(box.left); col <= grid.Column(box.right()); ++col)
            labelCells[row * grid.columns + col].push_back(k);
        kept = true;
      }
  }
  return placed;
}

}  // namespace vantor
