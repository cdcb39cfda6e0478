// A large report seen through pages: one scan of the file keeps where some of
// its lines start and where its sections begin, and any run of lines is read
// back from the file when it is wanted. Nothing of the report's text is kept.
//
// The index holds the start of every kReportIndexStride-th line, and of the
// first line after each kReportIndexBytes of file, so finding a line reads at
// most that much before it whatever the report's lines are like; for a 1 GB
// report that is some tens of thousands of offsets. A page read checks that the
// file is still the one indexed (device, inode, size, modification time) and
// raises EReportChanged when it is not or cannot be opened any more. The scan
// asks its Progress between blocks of the file (as Reading), so a Cancel stops
// it within a block; ReadReportHead then gives what a view cut short can show.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "data/progress.h"
#include "numeric/errors.h"

namespace vantor {

inline constexpr std::int64_t kReportIndexStride = 256;
inline constexpr std::int64_t kReportIndexBytes = std::int64_t{256} << 10;

// A line's bytes beyond this many are not read into a page: more than the view
// shows of a line (kReportViewLineLimit characters, four bytes at most each).
inline constexpr std::size_t kReportPageLineBytes = 4 * 20000 + 8;

// The report file changed or went away after it was indexed.
class EReportChanged : public Exception {
 public:
  using Exception::Exception;
};

struct ReportSection {
  std::string title;  // "Head", "Eigenvalues", "Method"
  std::int64_t line;  // its first line, from 0
};

struct ReportIndex {
  std::string path;
  std::int64_t lines = 0;
  std::vector<ReportSection> sections;  // in the order of the file, "Head" first
  // Where line starts[i].line begins, in increasing order; starts[0] is line 0.
  struct Start {
    std::int64_t line;
    std::int64_t offset;
  };
  std::vector<Start> starts;
  // What the file was when indexed.
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  timespec modified{};
};

// Scans the regular file at `path` once. Raises EFOpenError as LoadReportBytes
// does, and ECancelled when `progress` asks to stop.
ReportIndex IndexReport(const std::string& path, const Progress& progress = {});

// The report's bytes up to the last line end within `maxBytes` (the whole file
// when it is no longer; the first line cut there when it alone is longer).
// Raises EFOpenError.
std::string ReadReportHead(const std::string& path, std::size_t maxBytes);

// The bytes of lines [first, first + count) of the indexed file, each ended by
// its '\n' but the last, and each cut after kReportPageLineBytes bytes (at a
// character's start when it is UTF-8). Stops early, after at least one line,
// once `maxBytes` are read; `read` receives the number of lines given.
std::string ReadReportLines(const ReportIndex& index, std::int64_t first, std::int64_t count,
                            std::size_t maxBytes, std::int64_t& read);

}  // namespace vantor
