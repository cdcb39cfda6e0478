// Progress of a long run on standard error, only when that is a terminal: one
// line rewritten in place ("reading 42%"), ended by "writing the report". A redirected standard
// error gets nothing, so logs and tests see no progress text. Never cancels.
#pragma once

#include <cstdio>

#include "data/progress.h"

namespace vantor {

// An empty Progress when `out` is not a terminal.
Progress TerminalProgress(std::FILE* out);

}  // namespace vantor
