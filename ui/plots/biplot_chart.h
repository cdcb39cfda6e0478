// The biplot: the samples as points in the plane of two factors and the
// variables as arrows from the origin, their loadings stretched by the one
// factor of analysis/compute/biplot.h (stated in both axis titles). The k variables
// with the largest contributions to the plane carry their names. Hovering a
// sample shows its descriptors and scores.
#pragma once

#include <QChart>
#include <QString>

#include "analysis/compute/pca_result.h"

namespace vantor {

inline constexpr const char* kBiplotSamplesSeries = "Samples";
inline constexpr const char* kBiplotArrowsSeries = "Variables (loadings)";

// For a result with at least two factors; xFactor and yFactor are 1-based.
// The arrow series runs origin, end 1, origin, end 2, ... in file order.
QChart* MakeBiplotChart(const PcaResult& result, int xFactor, int yFactor, int labelCount);

// The scale factor of the arrows of that plane.
double BiplotArrowScale(const PcaResult& result, int xFactor, int yFactor);

}  // namespace vantor
