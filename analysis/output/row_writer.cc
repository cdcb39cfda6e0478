#include "analysis/output/row_writer.h"

#include <atomic>

#include "numeric/side_thread.h"

namespace vantor {

namespace {

// Bytes this thread gathers before they go to the file, so a long table is
// never held whole on this side.
constexpr std::size_t kPiece = 1 << 16;

}  // namespace

void WriteRows(ReportFile& file, int first, int last, long cellsPerRow,
               const std::function<void(int row, std::string& out)>& formatRow) {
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
  if (rows < 2 || rows * cellsPerRow < kSplitCells) {
    formatToFile(first, last);
    return;
  }
  const int split = first + static_cast<int>(rows / 2) - 1;
  std::string later;
  // Once this thread's half fails (a write error, a cancel) the later half is
  // not wanted: the second core stops formatting it, so the failure is not held
  // up by seconds of rows on a large table.
  std::atomic<bool> failed{false};
  RunSideBySide(
      [&] {
        // About 12 bytes a cell: enough that the string rarely grows.
        later.reserve(static_cast<std::size_t>(last - split) *
                      static_cast<std::size_t>(cellsPerRow + 4) * 12);
        for (int i = split + 1; i <= last && !failed.load(std::memory_order_relaxed); ++i)
          formatRow(i, later);
      },
      [&] {
        try {
          formatToFile(first, split);
        } catch (...) {
          failed = true;
          throw;
        }
      });
  file.Write(later);
}

}  // namespace vantor
