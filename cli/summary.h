// The summary vantor-pca prints after a report was written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/calculate.h"

namespace vantor {

// What one preparation removed, in the order the variables stood.
struct Dropped {
  std::string Step;  // what ran, e.g. "Calculate's preparation (S.D. limit 0.01)"
  std::vector<std::string> Names;
};

// The names among `before` that are missing from `after`, which keeps the rest in order.
std::vector<std::string> DroppedNames(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after);

// Components listed in the summary's table at most.
constexpr int kSummaryComponents = 10;

void PrintSummary(std::FILE* out, const PcaResult& result, int varsRead,
                  const std::vector<Dropped>& dropped);

}  // namespace vantor
