// The share of the total variance that each factor explains, the one rule every
// view and summary uses: eigenvalue / total variance x 100, in extended precision
// and rounded once.
#pragma once

#include "analysis/compute/pca_result.h"

namespace vantor {

// Entry i (1..NumVars) is Eigenvalues[i] / TotalVariance * 100; index 0 unused.
// A result without variables gives an empty share.
TVector PercentOfVariance(const PcaResult& result);
// Running sum of `percent`, factor 1 first, over 1..numVars.
TVector CumulativePercent(const TVector& percent, int numVars);

}  // namespace vantor
