#include "analysis/compute/variance_share.h"

#include <algorithm>

namespace vantor {

TVector PercentOfVariance(const PcaResult& result) {
  TVector percent(static_cast<size_t>(std::max(result.NumVars, 0)) + 1, 0.0);
  if (!(result.TotalVariance > 0)) return percent;
  for (int i = 1; i <= result.NumVars; ++i) {
    percent[i] = static_cast<double>(static_cast<long double>(result.Eigenvalues[i]) /
                                     static_cast<long double>(result.TotalVariance) * 100.0L);
  }
  return percent;
}

TVector CumulativePercent(const TVector& percent, int numVars) {
  TVector cumulative(static_cast<size_t>(std::max(numVars, 0)) + 1, 0.0);
  double sum = 0.0;
  for (int i = 1; i <= numVars; ++i) {
    sum += percent[i];
    cumulative[i] = sum;
  }
  return cumulative;
}

}  // namespace vantor
