// Where the report of a data file goes.
#pragma once

#include <string>

namespace vantor {

// The data path with its file name cut at the file name's first "." and ".out"
// appended, in the same folder: "/data/run.1.dat" -> "/data/run.out",
// "/my.data/run1.dat" -> "/my.data/run1.out", "/data/run1" -> "/data/run1.out";
// the empty path (before any read) gives ".out".
std::string ReportPathFor(const std::string& dataPath);

}  // namespace vantor
