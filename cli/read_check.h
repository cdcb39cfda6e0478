// What the command line refuses after a read where the window only tells: a
// file without samples, whose analysis could only fail later with a message
// about arithmetic, and values that did not read while every one of them reads
// with the other of "." and "," (a table written under the other regional
// setting, whose analysis would run on 9.9E-9 in their place). Both are raised
// before anything is written: EDataFormat "The data file holds no samples:
// "<path>"", EInvalidSetting naming the file and --decimal-separator.
#pragma once

#include <string>

#include "data/read_notes.h"

namespace vantor {

void RefuseUnusableRead(const ReadNotes& notes, const std::string& path);

}  // namespace vantor
