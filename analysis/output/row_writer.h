// Long tables written row by row, formatted on several threads.
//
// WriteRows formats rows first..last with `formatRow` (which appends one whole
// row, line end included) and writes them to the file in order. A table of at
// least kSplitCells cells is cut into rounds of pieces of consecutive rows, one
// piece a thread (as many threads as `parallelism` allows and the table fills):
// this thread formats and writes the first piece of a round in parts while the
// others format theirs into memory, written after it in order; the bytes are
// those of one thread's run. `formatRow` must therefore only read shared data. A
// piece holds at most about kPieceCells cells, so a huge table is never held
// whole. Short tables stay on this thread, where a thread start would cost more
// than it saves.
#pragma once

#include <functional>
#include <string>

#include "analysis/output/report_writer.h"
#include "numeric/parallel_for.h"

namespace vantor {

constexpr long kSplitCells = 1L << 16;
constexpr long kPieceCells = 1L << 17;

void WriteRows(ReportFile& file, int first, int last, long cellsPerRow,
               const std::function<void(int row, std::string& out)>& formatRow,
               const Parallelism& parallelism = {});

}  // namespace vantor
