#include "ui/plots/figures/point_index.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

// The cell holding position t (in cells from the grid's origin) among n,
// clamped: the far edge of the bounding box, positions outside it and the NaN
// of an overflowing span all land in a real cell.
std::size_t ClampCell(double t, std::size_t n) {
  if (!(t > 0)) return 0;
  if (t >= static_cast<double>(n)) return n - 1;
  return static_cast<std::size_t>(t);
}

}  // namespace

PointIndex::PointIndex(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)) {
  // Unpaired coordinates have no point to belong to.
  const std::size_t n = std::min(x_.size(), y_.size());
  x_.resize(n);
  y_.resize(n);

  std::size_t finite = 0;
  double maxX = 0, maxY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) continue;
    if (finite == 0) {
      minX_ = maxX = x_[i];
      minY_ = maxY = y_[i];
    } else {
      minX_ = std::min(minX_, x_[i]);
      maxX = std::max(maxX, x_[i]);
      minY_ = std::min(minY_, y_[i]);
      maxY = std::max(maxY, y_[i]);
    }
    ++finite;
  }
  if (finite == 0) return;  // no cells: nothing is ever found

  // Square-ish cells of the area per point; an axis with no extent (all
  // points on a line) gets a single row or column and the other axis takes
  // all the cells. Each axis is capped at the point count, which keeps the
  // total within a few times that count however thin the box is.
  const double w = maxX - minX_, h = maxY - minY_;
  const double count = static_cast<double>(finite);
  double columns = 1, rows = 1;
  if (w > 0 && h > 0) {
    const double side = std::sqrt(w / count) * std::sqrt(h);  // overflow-safe sqrt(w*h/count)
    columns = std::ceil(w / side);
    rows = std::ceil(h / side);
  } else if (w > 0) {
    columns = count;
  } else if (h > 0) {
    rows = count;
  }
  columns = std::clamp(std::isfinite(columns) ? columns : 1.0, 1.0, count);
  rows = std::clamp(std::isfinite(rows) ? rows : 1.0, 1.0, count);
  columns_ = static_cast<std::size_t>(columns);
  rows_ = static_cast<std::size_t>(rows);
  cellW_ = w > 0 ? w / columns : 1;
  cellH_ = h > 0 ? h / rows : 1;

  // Counting sort by cell, so each cell lists its points in index order.
  const std::size_t cells = columns_ * rows_;
  std::vector<std::size_t> cellOf(n, cells);
  start_.assign(cells + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) continue;
    cellOf[i] = ClampCell((y_[i] - minY_) / cellH_, rows_) * columns_ +
                ClampCell((x_[i] - minX_) / cellW_, columns_);
    ++start_[cellOf[i] + 1];
  }
  for (std::size_t c = 0; c < cells; ++c)
    start_[c + 1] += start_[c];
  order_.resize(finite);
  std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < n; ++i)
    if (cellOf[i] < cells) order_[fill[cellOf[i]]++] = i;
}

std::optional<std::size_t> PointIndex::Nearest(double x, double y, double reachX,
                                               double reachY) const {
  if (columns_ == 0 || !std::isfinite(x) || !std::isfinite(y) || !(reachX > 0) || !(reachY > 0))
    return std::nullopt;

  // The window of cells is widened by a hair so that a point exactly at the
  // reach is not lost to the rounding of x - reachX; the metric decides.
  const double slackX = reachX * (1 + 1e-9), slackY = reachY * (1 + 1e-9);
  const std::size_t c0 = ClampCell((x - slackX - minX_) / cellW_, columns_);
  const std::size_t c1 = ClampCell((x + slackX - minX_) / cellW_, columns_);
  const std::size_t r0 = ClampCell((y - slackY - minY_) / cellH_, rows_);
  const std::size_t r1 = ClampCell((y + slackY - minY_) / cellH_, rows_);

  std::optional<std::size_t> best;
  double bestDistance = 1;  // within one unit, inclusive
  for (std::size_t row = r0; row <= r1; ++row)
    for (std::size_t col = c0; col <= c1; ++col) {
      const std::size_t c = row * columns_ + col;
      for (std::size_t k = start_[c]; k < start_[c + 1]; ++k) {
        const std::size_t i = order_[k];
        const double dx = (x_[i] - x) / reachX, dy = (y_[i] - y) / reachY;
        const double d = dx * dx + dy * dy;
        if (d < bestDistance || (d == bestDistance && (!best || i < *best))) {
          bestDistance = d;
          best = i;
        }
      }
    }
  return best;
}

}  // namespace vantor
