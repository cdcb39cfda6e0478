// The scree plot: eigenvalues as bars on the left axis, the % of variance of
// each factor and its running total as lines on a right axis (0..100 %), and a
// dashed line at eigenvalue 1 (the usual cut for factors worth keeping). Where
// the scores have shares of their own (ScoresHaveOwnShares), the percentages
// are named as the correlation's and the scores' share and its running total
// are drawn beside them, dotted; each share's running total takes its colour,
// and the legend lists the two shares.
#pragma once

#include <QChart>

#include "analysis/compute/pca_result.h"

namespace vantor {

// Beyond this many factors the bars become unreadable; the plot shows the first
// ones and says so in its title (the exported table keeps them all).
inline constexpr int kMaxScreeFactors = 20;

// Series names, for finding them again.
inline constexpr const char* kEigenvalueSeries = "Eigenvalue";
inline constexpr const char* kPercentSeries = "% of variance";
inline constexpr const char* kCumulativeSeries = "Cumulative %";
inline constexpr const char* kEigenvalueOneSeries = "Eigenvalue 1";
inline constexpr const char* kCorrelationPercentSeries = "% of the correlation";
inline constexpr const char* kCorrelationCumulativeSeries = "Cumulative % of the correlation";
inline constexpr const char* kScorePercentSeries = "% of the score variance";
inline constexpr const char* kScoreCumulativeSeries = "Cumulative % of the score variance";

// A new chart (owned by the caller) for a result that HasPlots.
QChart* MakeScreeChart(const PcaResult& result);

}  // namespace vantor
