// The checks a saved model's path passes before any work is done for it, as
// CheckReportTarget does for the report: a model never takes the place of the
// data it was made from, nor of the report of the same run, and is never
// written into something that is not a file.
//
// CheckModelTarget raises EInOutError 5 with a message naming the paths when the
// model path names the data file or the report (the same file by device and
// inode, or, for a report not written yet, the same path), or an existing
// folder, FIFO, socket or device. A symlink at the model path passes: the model
// replaces the link, not its target. A path that does not exist yet passes.
#pragma once

#include <string>

#include "data/file_errors.h"

namespace vantor {

void CheckModelTarget(const std::string& dataPath, const std::string& reportPath,
                      const std::string& modelPath);

}  // namespace vantor
