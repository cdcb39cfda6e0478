// Names and descriptors are raw bytes from the data file. For display they are
// read as UTF-8 when they are valid UTF-8, else as Windows-1252 (the code page
// such files were usually written in), so that no byte sequence is ever lost.
#pragma once

#include <QString>
#include <string>

QString DecodeName(const std::string& bytes);
