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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/imaging/peaks.h"
#include "data/progress.h"
#include "data/read_notes.h"
#include "data/spectra.h"
#include "numeric/parallel_for.h"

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

// BuildPeakTable's steps, for a table binned block by block that is never
// whole (analysis/compute/imaging_source.h).
//
// A pixel of the table: its position, its TIC, its spectrum's index in file order.
struct TablePixel {
  int x = 0, y = 0;
  double tic = 0;
  std::int64_t index = 0;
};

// One pass over the source: each spectrum checked and its TIC taken as
// BuildPeakTable takes them (the TIC note into `notes`), then the pixels in
// the table's order, two at one pixel refused. A source that seeks is read on
// up to `parallelism` threads, a round of spectra at a time split in runs of
// file order, the notes and the first refusal those of the pass in turn.
std::vector<TablePixel> PixelsInTableOrder(const SpectrumSource& source, const Progress& progress,
                                           ReadNotes& notes, Parallelism parallelism = {});

// The table's names ("x,y", 1-based, index 0 empty) and descriptor columns
// "x", "y", "TIC" of these pixels.
void PixelDescriptors(const std::vector<TablePixel>& pixels, TStrVector& fileNames,
                      std::vector<DescriptorColumn>& columns);

// Each peak's value over a spectrum, as PeakValueOf takes it, the spectrum
// first put in m/z order when it is not; with `sharedAxis` (continuous mode:
// every spectrum has the first one's m/z array) each window's points are found
// once, on the first spectrum, which gives the same values at a fraction of
// the searching.
class PeakBinner {
 public:
  PeakBinner(const PeakTableChoices& choices, bool sharedAxis);
  // values[v * stride] for peak v; the spectrum's arrays must be of one length
  // (EDataFormat naming `name` and the spectrum otherwise).
  void Bin(const Spectrum& raw, const std::string& name, double* values, std::ptrdiff_t stride);

 private:
  const PeakTableChoices& choices_;
  bool sharedAxis_;
  std::vector<std::size_t> from_, to_;  // each window's points on the shared axis
  std::vector<double> sortedMz_, sortedIntensity_;
  std::vector<std::size_t> order_;
  Spectrum copy_;
};

}  // namespace vantor
