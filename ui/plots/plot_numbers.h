// The numbers the plots show beyond the result itself: the share of variance of
// each factor, the factor titles of the axes, the largest loadings, and the text
// of numbers in exported tables (shortest text that reads back to the same
// double, always with "." as the decimal point).
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "analysis/calculate.h"

namespace vantor {

// Entry i (1..NumVars) is Eigenvalues[i] / NumVars * 100; index 0 is unused.
TVector PercentOfVariance(const PcaResult& result);
// Running sum of PercentOfVariance, factor 1 first.
TVector CumulativePercent(const TVector& percent, int numVars);

// "F1 (43.2 %)": the factor's name and its share of variance, one decimal.
QString FactorAxisTitle(const PcaResult& result, int factor);

// The variables (1-based) of the `count` largest |loadings| of `factor`, largest
// first; equal magnitudes keep file order.
std::vector<int> LargestLoadings(const PcaResult& result, int factor, int count);

// Shortest round-trip text of v ("0.1", "-2.5e-07", "nan", "inf").
std::string NumberText(double v);

// Whether a result has anything to plot (samples and variables).
inline bool HasPlots(const PcaResult& result) {
  return result.NumSamples > 0 && result.NumVars > 0;
}

}  // namespace vantor
