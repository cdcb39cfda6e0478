#include "analysis/compute/variance_share.h"

#include <algorithm>
#include <vector>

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

bool ScoresHaveOwnShares(const PcaResult& result) {
  return !result.NormaliseSD;
}

TVector PercentOfScoreVariance(const PcaResult& result) {
  const int factors = std::max(result.NumVars, 0);
  TVector percent(static_cast<size_t>(factors) + 1, 0.0);
  const int rows =
      std::min({factors, result.FactorRows(), static_cast<int>(result.Scores.size()) - 1});
  const int s = result.NumSamples;
  if (rows < 1 || s < 1) return percent;
  // The divisor of the variance is the same for every factor and cancels in the
  // share, so the sums of squared deviations from each row's mean are enough.
  std::vector<long double> squares(static_cast<size_t>(rows) + 1, 0.0L);
  long double total = 0.0L;
  for (int f = 1; f <= rows; ++f) {
    const TVector& row = result.Scores[f];
    long double mean = 0.0L;
    for (int j = 1; j <= s; ++j)
      mean += row[j];
    mean /= s;
    long double sum = 0.0L;
    for (int j = 1; j <= s; ++j) {
      const long double d = row[j] - mean;
      sum += d * d;
    }
    squares[f] = sum;
    total += sum;
  }
  if (!(total > 0)) return percent;
  for (int f = 1; f <= rows; ++f)
    percent[f] = static_cast<double>(squares[f] / total * 100.0L);
  return percent;
}

}  // namespace vantor
