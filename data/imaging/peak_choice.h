// The user's choice of peaks for an imaging file, as one record, and the one
// sequence that turns a source of spectra and that choice into the peak table:
// the peaks (a peaks file, unit bins over the spectra's m/z range, or picked
// from the mean spectrum), then the binning (data/imaging/peak_table.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/dataset.h"
#include "data/imaging/auto_peaks.h"
#include "data/imaging/peak_table.h"
#include "data/imaging/peaks.h"
#include "data/progress.h"
#include "data/read_notes.h"
#include "data/spectra.h"

namespace vantor {

struct PeakChoice {
  enum class Kind { File, Auto, Unit };
  Kind kind = Kind::Auto;
  std::string file;                  // Kind::File: the peaks file
  int count = kDefaultAutoPeaks;     // Kind::Auto: the N largest
  Tolerance tolerance;               // every peak's half-width but those of their own
  PeakValue value = PeakValue::Sum;  // what a window gives
  // Kind::Auto: the automatic list as the user left it after seeing it (the
  // window shows it for editing), m/z ascending; empty, the list is picked
  // when the table is read.
  std::vector<double> editedPeaks;
};

// "auto", "auto:N" (N >= 1), "unit", or anything else as a peaks file's path;
// std::invalid_argument for an "auto:" whose N is not a whole number >= 1.
void ParsePeakSource(std::string_view text, PeakChoice& choice);
// "sum" or "max"; std::invalid_argument otherwise.
PeakValue ParsePeakValue(std::string_view text);

struct ImagingTable {
  DataSet data;
  ReadNotes notes;
  std::vector<Peak> peaks;  // the variables' peaks, in order
};

// The peaks of the choice: Unit and Auto read the source once more before the
// table (Auto in processed mode twice), a file is read as ReadPeaksFile reads it.
std::vector<Peak> ChoosePeaks(const SpectrumSource& source, const PeakChoice& choice,
                              const Progress& progress);

// ChoosePeaks, then BuildPeakTable once the table of the source's spectra x
// those peaks fits `memoryBudget` (bytes; 0: DefaultMemoryBudget(); beyond it
// EMemoryBudget, data/memory_budget.h).
ImagingTable ReadImagingTable(const SpectrumSource& source, const PeakChoice& choice,
                              const Progress& progress, std::uint64_t memoryBudget = 0);
// The same with the peaks already chosen.
ImagingTable ReadImagingTable(const SpectrumSource& source, const PeakChoice& choice,
                              std::vector<Peak> peaks, const Progress& progress,
                              std::uint64_t memoryBudget = 0);

}  // namespace vantor
