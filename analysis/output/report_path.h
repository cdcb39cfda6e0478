// Where the report of a data file goes.
#pragma once

#include <string>

namespace vantor {

// The data path with the file name's last extension (from its last ".") replaced
// by ".out", in the same folder; a name without a point gets ".out" appended:
// "/data/RuPt.pos.dat" -> "/data/RuPt.pos.out", "/my.data/run1.dat" ->
// "/my.data/run1.out", "/data/run1" -> "/data/run1.out". A name that is all
// extension keeps its folder only: "/data/.hidden" -> "/data/.out". So a data
// file already named "x.out" (or ".out") gives its own path, which
// the output set then refuses; the empty path (before any read) gives ".out".
std::string ReportPathFor(const std::string& dataPath);

}  // namespace vantor
