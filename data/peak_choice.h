// What the user chose for turning an imaging file's spectra into peak columns:
// the peaks (a list file, the N largest of the mean spectrum, or unit-mass
// bins), the half-width of each peak's window (in Da or, with `ppm`, in parts
// per million of the peak's m/z) and whether a window's value is the sum or the
// maximum of its intensities. `editedPeaks` holds the automatic list as the user
// left it after seeing it; empty, the list is the one picked at run time.
//
// PeakSuggestion is how a front end shows the automatic list before it is used:
// `pickAuto` picks, from the file being read, the peaks the choice would give
// (only `autoCount`, `tolerance` and `ppm` matter to it), m/z ascending. Unset,
// there is nothing to show and the list is picked at run time.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vantor {

struct PeakChoice {
  enum class Kind { File, Auto, Unit };
  Kind kind = Kind::Auto;
  std::string file;  // the peak list, for Kind::File
  int autoCount = 100;
  double tolerance = 0.1;
  bool ppm = false;
  bool useMax = false;
  std::vector<double> editedPeaks;
};

struct PeakSuggestion {
  std::function<std::vector<double>(const PeakChoice&)> pickAuto;
};

}  // namespace vantor
