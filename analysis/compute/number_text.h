// The text of a number in a message, a report line or the command line's
// summary, with "." whatever the locale: std::to_chars writes what printf writes
// in the "C" locale, without asking the locale.
//
// ShortestText is the shortest "%g" form that reads back as the same double, so
// a line states exactly the value used and a message the value that failed, not
// a rounded neighbour. GeneralText is printf's "%.<precision>g" and FixedText its
// "%.<decimals>f", byte for byte ("nan", "-nan", "inf", "-inf" included).
#pragma once

#include <string>

namespace vantor {

std::string ShortestText(double value);
std::string GeneralText(double value, int precision);
std::string FixedText(double value, int decimals);

}  // namespace vantor
