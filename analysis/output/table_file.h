// One table file written into a folder the way the report is written: gathered
// in a temporary file beside it and renamed over the old one (ReportFile), so
// the path holds the old table or the whole new one, never a part. Failures are
// ReportFile's EInOutError.
#pragma once

#include <string>

#include "data/file_errors.h"

namespace vantor {

class OutputSet;
struct OutputFolder;

// With `outputs` the finished file is handed to them (ReportFile::Close).
void WriteTableFile(const OutputFolder& folder, const std::string& name, const std::string& text,
                    OutputSet* outputs = nullptr);

}  // namespace vantor
