// The peaks an imaging peak table has one variable for, and the window of m/z
// each one takes: from a peaks file, from unit masses, or picked from the mean
// spectrum (data/imaging/auto_peaks.h).
//
// A peak's window is [mz - w, mz + w], closed at both ends, w its half-width
// (the run's tolerance or the peak's own); a unit bin is [n - 0.5, n + 0.5),
// open at the top so that every point falls in exactly one. Windows may
// overlap: a point counts in every window that holds it. A peak without a name
// of its own is named "m/z 27.0230" (four decimals), which mass-aware plots
// read; two peaks of one name are refused (EDataFormat), since two columns of
// one name cannot be told apart in any table written from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// A half-width: in Da, or in parts per million of each peak's m/z.
struct Tolerance {
  double value = 0.1;
  bool ppm = false;

  double HalfWidth(double mz) const { return ppm ? mz * value * 1e-6 : value; }
};

// "200ppm" or "0.1Da" (a number > 0 and its unit, spaces between allowed);
// std::invalid_argument with a plain message otherwise.
Tolerance ParseTolerance(std::string_view text);
// "0.1Da", "200ppm": the text ParseTolerance reads back.
std::string ToleranceText(const Tolerance& tolerance);

struct Peak {
  double mz = 0;
  std::string name;
  double low = 0, high = 0;  // the window
  bool openTop = false;      // [low, high) rather than [low, high]
  // Whether the peak's line named a tolerance of its own (kept when written back).
  bool ownTolerance = false;
  Tolerance tolerance;

  bool Holds(double x) const { return x >= low && (openTop ? x < high : x <= high); }
};

// "m/z 27.0230".
std::string PeakName(double mz);

// A peak at `mz` with the window of `tolerance`, named by PeakName.
Peak PeakAt(double mz, const Tolerance& tolerance);

// The lines of a peaks file: an m/z, optionally a TAB and a name, optionally a
// further TAB and a tolerance of the peak's own; blank lines and lines starting
// with "#" are skipped, as is a CR before a line end. `file` names the file in
// the messages (EDataFormat naming file and line). The peaks come out sorted by
// m/z; CheckPeakNames is applied.
std::vector<Peak> ParsePeaksText(std::string_view text, const std::string& file,
                                 const Tolerance& tolerance);
// The same from a file; EInOutError "Cannot read the peaks file "<path>":
// <the system's message>" when it cannot be read.
std::vector<Peak> ReadPeaksFile(const std::string& path, const Tolerance& tolerance);

// The unit bins that cover [lowest, highest]: one per integer n with
// [n - 0.5, n + 0.5) meeting the range, named by PeakName(n).
std::vector<Peak> UnitPeaks(double lowest, double highest);

// EDataFormat when two peaks share a name: "<file>: peaks <a> and <b> are both
// named "<name>"" (1-based positions in m/z order).
void CheckPeakNames(const std::vector<Peak>& peaks, const std::string& file);

// A peaks file of these peaks, which ParsePeaksText reads back to the same
// peaks: the m/z with enough digits to round-trip, the name when it is not the
// PeakName of the m/z, the tolerance when it was the peak's own.
std::string PeaksFileText(const std::vector<Peak>& peaks, const std::string& heading);

}  // namespace vantor
