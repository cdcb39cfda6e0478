// Finding the point under the pointer among many: the points of a figure in
// data coordinates, bucketed once into a grid, asked for the nearest one to a
// position within a distance measured on screen (the two axes may have
// different scales, so the distance is given per axis, in data units). Plain
// geometry, no Qt; near-constant time per query for points spread over the
// plane, whatever their number.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vantor {

class PointIndex {
 public:
  PointIndex() = default;
  // Non-finite points are never found.
  PointIndex(std::vector<double> x, std::vector<double> y);

  std::size_t size() const { return x_.size(); }

  // The index of the point nearest (x, y) in the metric where `reachX` and
  // `reachY` are both one unit, among those within one such unit; nothing when
  // there is none. Ties go to the point given first.
  std::optional<std::size_t> Nearest(double x, double y, double reachX, double reachY) const;

 private:
  std::vector<double> x_, y_;
  // Grid over the points' bounding box: cell c holds order_[start_[c] .. start_[c+1]).
  double minX_ = 0, minY_ = 0, cellW_ = 1, cellH_ = 1;
  std::size_t columns_ = 0, rows_ = 0;
  std::vector<std::size_t> start_, order_;
};

}  // namespace vantor
