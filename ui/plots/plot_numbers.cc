#include "ui/plots/plot_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

TVector PercentOfVariance(const PcaResult& result) {
  TVector percent(static_cast<size_t>(std::max(result.NumVars, 0)) + 1, 0.0);
  for (int i = 1; i <= result.NumVars; ++i) {
    percent[i] = static_cast<double>(static_cast<long double>(result.Eigenvalues[i]) /
                                     static_cast<long double>(result.NumVars) * 100.0L);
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

QString FactorAxisTitle(const PcaResult& result, int factor) {
  const double percent = static_cast<double>(static_cast<long double>(result.Eigenvalues[factor]) /
                                             static_cast<long double>(result.NumVars) * 100.0L);
  return QString::fromStdString(result.FactorNames[factor]) +
         QStringLiteral(" (%1 %)").arg(percent, 0, 'f', 1);
}

std::vector<int> LargestLoadings(const PcaResult& result, int factor, int count) {
  std::vector<int> order;
  for (int v = 1; v <= result.NumVars; ++v)
    order.push_back(v);
  const TVector& row = result.Eigenvectors[factor];
  std::stable_sort(order.begin(), order.end(),
                   [&row](int a, int b) { return std::fabs(row[a]) > std::fabs(row[b]); });
  order.resize(static_cast<size_t>(std::clamp(count, 0, result.NumVars)));
  return order;
}

std::string NumberText(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

}  // namespace vantor
