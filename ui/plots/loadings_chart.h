// The loadings of one factor as a stick spectrum: one vertical line per
// variable, in file order, from zero to the eigenvector's component, the way a
// mass spectrum is read; the names of the largest components written at their
// sticks.
#pragma once

#include <QChart>

#include "analysis/pca_result.h"

namespace vantor {

inline constexpr int kDefaultLabelCount = 10;

// A new chart (owned by the caller) for a result that HasPlots. The stick series
// holds, for variable v, the points (v, 0), (v, loading), (v, 0) in that order.
QChart* MakeLoadingsChart(const PcaResult& result, int factor, int labelCount);

}  // namespace vantor
