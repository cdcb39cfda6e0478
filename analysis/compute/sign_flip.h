// A view of a result with the sign of chosen factors reversed. A factor's sign
// is arbitrary (v and -v are the same axis); reversing it can make two runs or
// two programs agree. The scores, eigenvectors and eigenvectors x SD of each
// flipped factor are negated and its name gains kSignFlippedMark, so every
// title and table header made from the copy says so; eigenvalues, T² and Q do
// not depend on the sign and are unchanged.
#pragma once

#include <vector>

#include "analysis/compute/pca_result.h"

namespace vantor {

inline constexpr const char* kSignFlippedMark = ", sign flipped";

// flip[f - 1] for factor f; shorter than NumVars leaves the rest. A longer
// vector is std::invalid_argument.
PcaResult FlipFactorSigns(const PcaResult& result, const std::vector<bool>& flip);

}  // namespace vantor
