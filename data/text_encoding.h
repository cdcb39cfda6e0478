// What text the bytes of a data file's names and descriptors stand for. A file
// keeps its names as bytes: files exported on Windows carry Windows-1252 (the
// printable characters of ISO-8859-1 and a few more in 0x80..0x9F), newer ones
// UTF-8. A string that is valid UTF-8 is read as UTF-8, any other as
// Windows-1252, byte by byte; the five bytes that code page leaves unassigned
// stand for the control characters of the same number. The window shows names
// by this rule and a saved model stores them by it, so both agree on what a
// name says.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The text of `bytes` as UTF-8: `bytes` itself when valid UTF-8, else each
// byte read as Windows-1252. Valid UTF-8 either way, and the same for the
// bytes of a Windows-1252 name and for the UTF-8 copy of it.
std::string BytesAsUtf8(std::string_view bytes);

}  // namespace vantor
