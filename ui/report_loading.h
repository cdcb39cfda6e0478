// Opening the report file for the report view, read-only and never waiting on a
// FIFO, and loading its bytes, unchanged, up to a limit.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/file_errors.h"

namespace vantor {

// The most bytes of a report LoadReportBytes gives. The window loads whole only
// reports below its paging threshold (ui/report_pager.h); this bounds one that
// grew after it was measured.
inline constexpr std::size_t kReportViewLimit = std::size_t{64} << 20;
// Appended after the first kReportViewLimit bytes of a larger report.
inline constexpr const char* kReportViewCutNote =
    "\r\n\r\n[The view stops here: the report is larger than 64 MiB. Open the report file "
    "itself to see all of it.]\r\n";

// The content of the regular file at `path`, at most kReportViewLimit bytes of
// it followed by kReportViewCutNote when it is larger. Raises EFOpenError
// "Cannot open file "<absolute path>". <system reason>" when it cannot be opened
// or read, with the reason "Is a directory" for a folder and "Not a regular file"
// for a FIFO, device or socket, which is refused without waiting for a writer.
std::string LoadReportBytes(const std::string& path);

// The report file at `path` opened read-only, with what fstat says of it; closed
// when it goes. Raises EFOpenError as LoadReportBytes does.
class OpenedReport {
 public:
  explicit OpenedReport(const std::string& path);
  ~OpenedReport();
  OpenedReport(const OpenedReport&) = delete;
  OpenedReport& operator=(const OpenedReport&) = delete;
  int fd() const { return fd_; }
  const struct stat& info() const { return info_; }
  // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  std::size_t ReadAt(char* into, std::size_t size, std::int64_t offset) const;

 private:
  std::string path_;
  int fd_ = -1;
  struct stat info_ {};
};

}  // namespace vantor
