#include "analysis/output/row_writer.h"

#include <algorithm>
#include <vector>

namespace vantor {

namespace {

// Bytes this thread gathers before they go to the file, so its piece is never
// held whole.
constexpr std::size_t kPiece = 1 << 16;

// A thread gets at least this many cells: fewer take less time than its start.
constexpr long kLeastPieceCells = kSplitCells / 4;

}  // namespace

void WriteRows(ReportFile& file, int first, int last, long cellsPerRow,
               const std::function<void(int row, std::string& out)>& formatRow,
               const Parallelism& parallelism) {
  if (last < first) return;
  auto formatToFile = [&](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
      formatRow(i, out);
      if (out.size() >= kPiece) {
        file.Write(out);
        out.clear();
      }
    }
    file.Write(out);
  };
  const long rows = static_cast<long>(last) - first + 1;
  const long cells = rows * cellsPerRow;
  const int threads = static_cast<int>(
      std::clamp<long>(std::min(cells / kLeastPieceCells, rows), 1, parallelism.threads));
  if (rows < 2 || cells < kSplitCells || threads < 2) {
    formatToFile(first, last);
    return;
  }
  const long mostRowsPerPiece = std::max(1L, kPieceCells / std::max(cellsPerRow, 1L));
  std::vector<std::string> later(static_cast<std::size_t>(threads));
  for (long from = first; from <= last;) {
    const long remaining = last - from + 1;
    const long perPiece = std::min((remaining + threads - 1) / threads, mostRowsPerPiece);
    const int pieces =
        static_cast<int>(std::min<long>(threads, (remaining + perPiece - 1) / perPiece));
    // Once a piece fails (a write error, a cancel) the pieces after it are not
    // wanted and stop, so the failure is not held up by seconds of rows.
    ParallelFor(pieces, Parallelism{threads}, [&](int p, const PieceStop& stop) {
      const int a = static_cast<int>(from + perPiece * p);
      const int b = static_cast<int>(std::min<long>(last, a + perPiece - 1));
      if (p == 0) {
        formatToFile(a, b);  // this thread's piece, written as it goes
        return;
      }
      std::string& out = later[static_cast<std::size_t>(p)];
      out.clear();
      // About 12 bytes a cell: enough that the string rarely grows.
      out.reserve(static_cast<std::size_t>(b - a + 1) * static_cast<std::size_t>(cellsPerRow + 4) *
                  12);
      for (int i = a; i <= b && stop.Wanted(p); ++i)
        formatRow(i, out);
    });
    for (int p = 1; p < pieces; ++p)
      file.Write(later[static_cast<std::size_t>(p)]);
    from += perPiece * pieces;
  }
}

}  // namespace vantor
