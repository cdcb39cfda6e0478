// One table file written into a folder the way the report is written: gathered
// in a temporary file beside it and renamed over the old one (ReportFile), so
// the path holds the old table or the whole new one, never a part. Failures are
// ReportFile's EInOutError naming the file.
#pragma once

#include <string>

#include "data/file_errors.h"

namespace vantor {

class FileCommits;

// `dir` with "/" and `name` appended: "out" + "t2q.tsv" is "out/t2q.tsv".
std::string TablePath(const std::string& dir, const std::string& name);

// With `commits` the finished file is handed to them (ReportFile::Close).
void WriteTableFile(const std::string& dir, const std::string& name, const std::string& text,
                    FileCommits* commits = nullptr);

}  // namespace vantor
