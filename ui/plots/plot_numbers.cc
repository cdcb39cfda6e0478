#include "ui/plots/plot_numbers.h"

#include <string_view>

#include "analysis/compute/sign_flip.h"
#include "ui/text_decoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantor {

QString FactorName(const PcaResult& result, int factor) {
  std::string_view name = result.FactorNames[static_cast<std::size_t>(factor)];
  const std::string_view mark = kSignFlippedMark;
  if (name.ends_with(mark)) name.remove_suffix(mark.size());
  return DecodeBytes(name);
}

QString FactorAxisTitle(const PcaResult& result, int factor) {
  const double percent = PercentOfVariance(result)[factor];
  const QString name = FactorName(result, factor);
  if (!ScoresHaveOwnShares(result)) return name + QStringLiteral(" (%1 %)").arg(percent, 0, 'f', 1);
  // Two lines, so that a narrow figure keeps the whole title.
  return name + QStringLiteral(" (%1 % of the correlation,\n%2 % of the score variance)")
                    .arg(percent, 0, 'f', 1)
                    .arg(PercentOfScoreVariance(result)[factor], 0, 'f', 1);
}

}  // namespace vantor
