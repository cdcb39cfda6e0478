// The texts the plots show beyond the result itself: the factor titles of the
// axes. The numbers behind them are the core's (analysis/compute/variance_share.h,
// analysis/output/result_tables.h).
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/variance_share.h"
#include "analysis/output/result_tables.h"

namespace vantor {

// A factor's name as figures and choices show it: decoded, and without the
// mark of a flipped sign, which a figure says in its note instead (an axis
// titled "F1, sign flipped (56.0 %)" reads as a different factor).
QString FactorName(const PcaResult& result, int factor);

// "F1 (43.2 %)": the factor's name and its share of variance, one decimal; where
// the scores have shares of their own (ScoresHaveOwnShares), both, named, on two
// lines of plain text: "F1 (72.4 % of the correlation,\n11.5 % of the score
// variance)".
QString FactorAxisTitle(const PcaResult& result, int factor);

// Whether a result has anything to plot (samples and variables).
inline bool HasPlots(const PcaResult& result) {
  return result.NumSamples > 0 && result.NumVars > 0;
}

}  // namespace vantor
