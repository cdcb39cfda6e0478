// The decimal separator of the user's regional settings, one byte: used for the
// tabbed value fields, the S.D. limit and the grid cells alike, by the window and
// the command line.
#pragma once

namespace vantor {

// The decimal point of the locale the environment names for numbers (LC_ALL,
// LC_NUMERIC, LANG); "." when that is not a single ASCII byte, since a field is
// split and read byte by byte. Changes no process-wide locale.
char RegionalDecimalSeparator();

}  // namespace vantor
