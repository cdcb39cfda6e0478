/*
 * Builds an axis title from a factor's name and its share of variance, both looked up by the same
 * factor index.
 */
#include "ui/plots/plot_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

QString FactorAxisTitle(const PcaResult& result, int factor) {
  const double percent = PercentOfVariance(result)[factor];
  return QString::fromStdString(result.FactorNames[factor]) +
         QStringLiteral(" (%1 %)").arg(percent, 0, 'f', 1);
}

}  // namespace vantor
