// Long tables written row by row, the second core formatting half of them.
//
// WriteRows formats rows first..last with `formatRow` (which appends one whole
// row, line end included) and writes them to the file in order. A table of at
// least kSplitCells cells is split in two: this thread formats and writes the
// first half in pieces while the second core formats the later half into memory,
// written after it; the bytes are those of one thread's run. `formatRow` must
// therefore only read shared data. Short tables stay on this thread, where a
// thread start would cost more than it saves.
#pragma once

#include <functional>
#include <string>

#include "analysis/output/report_writer.h"

namespace vantor {

constexpr long kSplitCells = 1L << 16;

void WriteRows(ReportFile& file, int first, int last, long cellsPerRow,
               const std::function<void(int row, std::string& out)>& formatRow);

}  // namespace vantor
