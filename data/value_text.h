// The text of a grid cell for one value, and the reading of a number typed with
// the regional decimal separator. The grid shows the first; the S.D. limit box reads the second.
//
// ValueText: whole number ("0" pattern) when v > 10 or v == 0, else two decimals
// ("0.00" pattern). Rounding is half away from zero, decided on the value's decimal
// expansion to 18 significant digits (so 0.125 gives "0.13"); a result that rounds
// to zero never carries a minus sign; `decimalSeparator` is the regional one; no
// thousands separator, no "+". Magnitudes of 1e18 and more, infinities and NaN are
// written in a general form with an exponent ("1.5E+20", "INF", "-INF", "NAN").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantor {

std::string ValueText(double v, char decimalSeparator);

// The number in `text`, or nothing when it does not convert. Accepted: spaces
// before and after, an optional "+" or "-", digits with at most one
// `decimalSeparator` among them (at least one digit), an optional exponent ("E" or
// "e", optional sign, digits). A value beyond the double range does not convert;
// one too small for it becomes 0 or the nearest subnormal.
std::optional<double> RegionalTextToReal(std::string_view text, char decimalSeparator);

}  // namespace vantor
