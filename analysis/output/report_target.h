// How messages name what stands at a path that is not a regular file, for the
// refusals of reports and other outputs (output_set.h, report_writer.h).
#pragma once

#include <string>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

// What a file mode names, for messages: "a FIFO", "a folder", "a character device" ...
const char* FileKindName(unsigned mode);

// The refusal of a report path that names something other than a regular file.
EInOutError ReportNotAFileError(const std::string& reportPath, unsigned mode);

}  // namespace vantor
