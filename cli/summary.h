// The summary vantor-pca prints after a report was written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/pca_result.h"

namespace vantor {

// What one preparation removed.
using Dropped = DroppedVariables;

// Components listed in the summary's table at most.
constexpr int kSummaryComponents = 10;

void PrintSummary(std::FILE* out, const PcaResult& result, int varsRead,
                  const std::vector<Dropped>& dropped);

}  // namespace vantor
