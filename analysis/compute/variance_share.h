// The share of the variance that each factor explains, the one rule every view
// and summary uses. Two shares exist: that of the matrix decomposed
// (eigenvalue / total variance x 100) and that of the scores themselves. They
// are the same but for a classic run with "normalise S.D" cleared, whose scores
// are the centred, unscaled data projected on the correlation eigenvectors:
// there the views show both, each named. Both in extended precision and rounded
// once.
#pragma once

#include "analysis/compute/pca_result.h"

namespace vantor {

// Entry i (1..NumVars) is Eigenvalues[i] / TotalVariance * 100; index 0 unused.
// A result without variables gives an empty share.
TVector PercentOfVariance(const PcaResult& result);
// Running sum of `percent`, factor 1 first, over 1..numVars.
TVector CumulativePercent(const TVector& percent, int numVars);

// Whether the scores share their variance out otherwise than the eigenvalues
// do, so that a view must show PercentOfScoreVariance beside PercentOfVariance:
// true only for a classic run with "normalise S.D" cleared.
bool ScoresHaveOwnShares(const PcaResult& result);
// Entry i (1..NumVars) is the variance of the scores of factor i over the sum
// of the variances of every factor's scores, x 100; index 0 unused. Factors
// the result does not hold, and every factor when the scores do not vary, give 0.
TVector PercentOfScoreVariance(const PcaResult& result);

}  // namespace vantor
