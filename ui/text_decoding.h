// Showing the byte strings of a data file or report. Files exported on Windows
// carry Windows-1252 text, newer ones UTF-8: a string that is valid UTF-8 is shown
// as UTF-8, any other as Windows-1252. The bytes themselves are never changed.
#pragma once

#include <QString>
#include <string_view>

namespace vantor {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The text of `bytes`: UTF-8 when valid, else Windows-1252 (the five bytes that
// code page leaves unassigned map to the control characters of the same number).
QString DecodeBytes(std::string_view bytes);

// The text of a file's bytes for a text view: decoded as above, with CR LF line
// ends turned into LF (a text view would take each of CR and LF for a line end).
QString DecodeLines(std::string_view bytes);

}  // namespace vantor
