// How the scores' axes behave: ticks on round multiples anchored at zero, which
// follow every range change (zoom, pan, equal scales); the zero lines of both
// axes; and equal scales, one unit as long across as up, for a plane where
// distances and angles between samples read true.
#pragma once

#include <QChart>
#include <QRectF>
#include <QValueAxis>

namespace vantor {

// 1, 2 or 5 times a power of ten, the first that cuts `span` into at most `parts`.
double RoundStep(double span, int parts);

// Keeps `axis`'s ticks on multiples of a round step from zero, about five of them.
void FollowRoundTicks(QValueAxis* axis);

// Draws the lines x = 0 and y = 0 across the plot area, under the points, kept
// in place as the plot area and the ranges change (nothing when zero is outside).
void AddZeroLines(QChart* chart, QValueAxis* x, QValueAxis* y);

// The QRectF property of a chart with equal scales: the region kept in view.
inline constexpr const char* kEqualScalesRegion = "vantorEqualScalesRegion";

// From now on, whenever the plot area changes while the chart is not zoomed or
// panned, widens one of the ranges about the centre of the chart's
// kEqualScalesRegion (at first `data`) so that a unit has the same length on
// both axes and all of the region stays in view.
void KeepEqualScales(QChart* chart, QValueAxis* x, QValueAxis* y, const QRectF& data);

}  // namespace vantor
