// Text from files and from the command line, made safe to print on a terminal.
//
// Names, paths and messages can hold any bytes, and control characters in them
// (ESC sequences above all) would be obeyed by the terminal instead of shown.
// The report keeps the raw bytes; only what goes to the terminal is escaped.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// `text` with every control character (bytes 0-31 and 127, and the C1 controls
// U+0080-U+009F) and every byte that is not part of valid UTF-8 written as
// \xHH per byte; everything else, other UTF-8 text included, unchanged.
std::string EscapeForTerminal(std::string_view text);

}  // namespace vantor
