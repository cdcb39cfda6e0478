// The decimal separator of the user's regional settings, one byte: used for the
// tabbed value fields, the S.D. limit and the grid cells alike.
#pragma once

namespace vantor {

// The system locale's decimal point; "." when it is not a single byte.
char RegionalDecimalSeparator();

}  // namespace vantor
