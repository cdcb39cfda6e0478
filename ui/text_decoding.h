// Showing the byte strings of a data file or report, by the core's rule of what
// they stand for (data/text_encoding.h): a string that is valid UTF-8 is shown
// as UTF-8, any other as Windows-1252. The bytes themselves are never changed.
#pragma once

#include <QString>
#include <string_view>

#include "data/text_encoding.h"

namespace vantor {

// The text of `bytes`: UTF-8 when valid, else Windows-1252 (BytesAsUtf8).
QString DecodeBytes(std::string_view bytes);

// The text of a file's bytes for a text view: decoded as above, with CR LF line
// ends turned into LF (a text view would take each of CR and LF for a line end).
QString DecodeLines(std::string_view bytes);

}  // namespace vantor
