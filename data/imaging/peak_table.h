// The peak table of an imaging source: one sample per spectrum, one variable
// per peak, as a data set that every analysis, table and plot takes like any
// table beyond the classic sizes.
//
// Samples are sorted by (y, x) and named "x,y"; their descriptor columns are
// "x", "y" and "TIC", the sum of all the spectrum's intensities (a TIC the
// file states that differs from it by more than 1e-6 relative is a read note,
// counted once for the file). Each peak's value is the sum (or the largest) of
// the intensities whose m/z its window holds; an empty window gives 0. Each
// spectrum's m/z array is searched, not walked point by point: a binary search
// to each window's first point, so the cost is the file's reading. Memory is
// the table and the source's few spectra. Two spectra at one pixel are an
// EDataFormat naming both; a cancel leaves nothing changed.
#pragma once

#include <vector>

#include "data/dataset.h"
#include "data/imaging/peaks.h"
#include "data/progress.h"
#include "data/read_notes.h"
#include "data/spectra.h"

namespace vantor {

enum class PeakValue { Sum, Max };

// The headings of the descriptor columns a peak table carries, and that
// TIC normalisation reads back from a tabbed file.
inline constexpr const char* kPixelXHeading = "x";
inline constexpr const char* kPixelYHeading = "y";
inline constexpr const char* kTicHeading = "TIC";

struct PeakTableChoices {
  std::vector<Peak> peaks;  // sorted by m/z, names checked
  PeakValue value = PeakValue::Sum;
};

// The table; `notes` gets the TIC note. data.DataPath is the source's name.
DataSet BuildPeakTable(const SpectrumSource& source, const PeakTableChoices& choices,
                       const Progress& progress, ReadNotes& notes);

// One peak's value over one spectrum, as BuildPeakTable takes it (mz ascending).
double PeakValueOf(const Peak& peak, const std::vector<double>& mz,
                   const std::vector<double>& intensity, PeakValue value);

}  // namespace vantor
