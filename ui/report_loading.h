// Loading the report file for the report view: its bytes, unchanged.
#pragma once

#include <string>

namespace vantor {

// The whole content of the file at `path`. Raises EFOpenError
// "Cannot open file "<absolute path>". <system reason>" when it cannot be opened
// or read.
std::string LoadReportBytes(const std::string& path);

}  // namespace vantor
