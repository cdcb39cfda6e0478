#include "ui/plots/plot_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

QString FactorAxisTitle(const PcaResult& result, int factor) {
  const double percent = PercentOfVariance(result)[factor];
  const QString name = QString::fromStdString(result.FactorNames[factor]);
  if (!ScoresHaveOwnShares(result)) return name + QStringLiteral(" (%1 %)").arg(percent, 0, 'f', 1);
  // Two lines, so that a narrow figure keeps the whole title.
  return name + QStringLiteral(" (%1 % of the correlation,\n%2 % of the score variance)")
                    .arg(percent, 0, 'f', 1)
                    .arg(PercentOfScoreVariance(result)[factor], 0, 'f', 1);
}

}  // namespace vantor
