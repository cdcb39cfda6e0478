// The number format of the report: fixed point with four decimals, "." always,
// rounded half away from zero on the exact binary value, "-" whenever the sign bit
// is set, right-aligned in ten characters (longer texts widen the field); from
// 1e36 in magnitude the ten-character scientific form " 1.2E+0040"; "Nan",
// "+Inf", "-Inf" right-aligned.
#pragma once

#include <string>

namespace vantor {

// Appends the cell text of `value` (without the tab that follows it in the report).
void AppendNumberCell(std::string& out, double value);

// The cell text of `value` alone.
std::string NumberCell(double value);

}  // namespace vantor
