// Loading the report file for the report view: its bytes, unchanged, up to a limit.
#pragma once

#include <cstddef>
#include <string>

#include "data/file_errors.h"

namespace vantor {

// The most bytes of a report the view shows.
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

}  // namespace vantor
