// The summary vantor-pca prints after a report was written, and the warnings
// about what a read changed. Names and paths are printed escaped (see
// EscapeForTerminal); the report keeps them as they are.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "data/read_notes.h"

namespace vantor {

// What one preparation removed.
using Dropped = DroppedVariables;

// Components listed in the summary's table at most.
constexpr int kSummaryComponents = 10;

void PrintSummary(std::FILE* out, const PcaResult& result, int varsRead,
                  const std::vector<Dropped>& dropped);

// One "Warning: ..." line per note of the read; nothing when there is none.
void PrintReadNotes(std::FILE* out, const ReadNotes& notes);

}  // namespace vantor
