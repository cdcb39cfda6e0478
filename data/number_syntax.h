// The number forms the data files use, checked by hand and converted with
// std::from_chars, so neither the C locale nor strtod's extra forms (hexadecimal,
// "inf", "nan", leading blanks) take part.
//
// A decimal real is: an optional "+" or "-", digits with at most one decimal
// separator among them and at least one digit ("5." and ".5" are numbers, "." is
// not), then optionally "E" or "e", an optional sign and at least one digit.
// A decimal integer is an optional sign and at least one digit.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantor {

enum class RealConversion {
  kOk,        // the value, rounded to the nearest double; a tiny one gives 0 or a denormal
  kSyntax,    // not a decimal real of the form above
  kOverflow,  // a decimal real beyond the largest double
};

// Converts `text` (nothing before or after the number) with `decimalSeparator` as
// its decimal point. `value` is set only on kOk.
RealConversion ConvertDecimalReal(std::string_view text, char decimalSeparator, double& value);

// Converts the decimal real that starts at `begin`, taking as much of [begin, end)
// as the form allows; `stop` is set to the first character not taken. On kSyntax
// `stop` is where the form broke. The caller decides whether what follows may end
// a number. `value` is set only on kOk.
RealConversion ConvertDecimalRealPrefix(const char* begin, const char* end, char decimalSeparator,
                                        double& value, const char*& stop);

// Converts a decimal integer that fits 32 signed bits; false (value untouched) otherwise.
bool ConvertDecimalInteger(std::string_view text, std::int32_t& value);

}  // namespace vantor
