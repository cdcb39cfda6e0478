// The checks a report path passes before any work is done for it, so that a
// report can never take the place of the data it was made from, nor be written
// into something that is not a file.
//
// CheckReportTarget raises EInOutError 5 with a message naming the paths when
// the report path names the data file itself (the same file by device and inode,
// so hard links, "./" spellings and a symlink from the data path all count), or
// when it names an existing FIFO, socket, device or folder. A symlink at the
// report path passes: the report replaces the link, not its target. A path that
// does not exist yet passes; so does a data path that cannot be examined (its
// read reports why).
#pragma once

#include <string>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

void CheckReportTarget(const std::string& dataPath, const std::string& reportPath);

// What a file mode names, for messages: "a FIFO", "a folder", "a character device" ...
const char* FileKindName(unsigned mode);

// The refusal of a report path that names something other than a regular file.
EInOutError ReportNotAFileError(const std::string& reportPath, unsigned mode);

}  // namespace vantor
