// Placing text labels beside the points of a plot so that they overlap neither
// one another nor other points, where room allows; plain geometry in the
// figure's own units (no Qt), so that the rule can be tested on its own.
//
// Each label is tried at eight places close around its point (right, left,
// above, below and the four corners, in that order), then at the same eight
// places farther out, where it is joined to its point by a leader line. A
// label is kept at the first place whose box lies inside the area and touches
// no label kept before it and no point but its own (a point is a disc of the
// given radius); a label with no such place is left out. Labels are taken in
// the order of their priority (highest first; equal priorities in the order
// given), so the ones that matter most find room first.
//
// The work is near-linear in the points and labels: points and kept labels are
// bucketed in a grid of cells about a label's size, and at most `maxLabels`
// labels are tried.
#pragma once

#include <cstddef>
#include <vector>

namespace vantor {

struct LabelBox {
  double left = 0, top = 0, width = 0, height = 0;  // y grows downwards
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// True when the two boxes share more than their edges.
bool BoxesOverlap(const LabelBox& a, const LabelBox& b);

struct LabelRequest {
  double x = 0, y = 0;           // the point, in figure units
  double width = 0, height = 0;  // the text's box
  double priority = 0;
};

struct LabelPoint {
  double x = 0, y = 0;
};

struct LabelArea {
  LabelBox bounds;         // labels stay inside it
  double pointRadius = 2;  // of every point's disc
  double gap = 1;          // between a point's disc and its label
  std::size_t maxLabels = 2000;
};

struct PlacedLabel {
  std::size_t request = 0;  // index into the requests
  LabelBox box;
  bool leader = false;  // moved away from its point: draw a line to it
};

// `points` are every point drawn (a label's own point among them, at its
// request's x and y). The result is in the order the labels were placed.
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelRequest>& requests,
                                     const std::vector<LabelPoint>& points, const LabelArea& area);

}  // namespace vantor
