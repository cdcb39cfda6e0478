#include "ui/plots/plot_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

QString FactorAxisTitle(const PcaResult& result, int factor) {
  const double percent = PercentOfVariance(result)[factor];
  const QString name = QString::fromStdString(result.FactorNames[factor]);
  if (!ScoresHaveOwnShares(result)) return name + QStringLiteral(" (%1 %)").arg(percent, 0, 'f', 1);
  // Two lines (axis and chart titles take rich text), so that a narrow picture
  // keeps the titles' widths.
  return name.toHtmlEscaped() +
         QStringLiteral(" (%1 % of the correlation,<br>%2 % of the score variance)")
             .arg(percent, 0, 'f', 1)
             .arg(PercentOfScoreVariance(result)[factor], 0, 'f', 1);
}

}  // namespace vantor
