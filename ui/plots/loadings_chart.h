// The loadings of one factor as a stick spectrum: one vertical line per
// variable from zero to the eigenvector's component, the way a mass spectrum is
// read. The sticks stand at the variables' masses when every name carries one
// (analysis/compute/mass_from_name.h), else at their numbers in file order with their
// names under the axis where they have room (name_axis.h). The names of the
// largest components of both signs (NamedLoadings) are written at their sticks
// where they have room, and every stick's points carry its name and loading as
// tool tips (chart_view.h).
#pragma once

#include <QChart>

#include "analysis/compute/pca_result.h"

namespace vantor {

inline constexpr int kDefaultLabelCount = 10;

// A new chart (owned by the caller) for a result that HasPlots. The stick series
// holds, for variable v at x (its mass, or v), the points (x, 0), (x, loading),
// (x, 0) in that order.
QChart* MakeLoadingsChart(const PcaResult& result, int factor, int labelCount);

}  // namespace vantor
