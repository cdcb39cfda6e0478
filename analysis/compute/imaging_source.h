// An image's peak table as a source of samples that is never whole: each block
// of pixels binned from its spectra as it is read, so that a run over an image
// beyond memory holds a block of spectra and of values, never the table.
//
// Opening takes one pass over the spectra (PixelsInTableOrder,
// data/imaging/peak_table.h): every spectrum checked, its TIC, the pixels in
// the peak table's order (sorted by y, then x), two at one pixel refused, the
// TIC note into `notes`; the peaks' names are checked as BuildPeakTable checks
// them. Read then bins the spectra of the block's pixels with PeakBinner, so
// that every value, name and descriptor (x, y, TIC; names "x,y") is the one the
// peak table in memory holds, and an analysis of either gives the same result.
// A block's spectra are read and binned on up to `parallelism` threads, each
// its own run of consecutive rows with its own binner and buffers, so that a
// value never depends on the thread count; of spectra that cannot be read the
// first in the block's order is the one refused. The spectra source must allow
// ForIndices from several threads at once (a file read with pread does).
// Memory: the pixels' positions and TICs (24 bytes a pixel); their
// descriptors' strings are made a block at a time (ReadDescriptors), never
// kept. The spectra source and the choices must outlive the source. Errors
// are the spectra source's and the binning's.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/sample_source.h"
#include "data/imaging/peak_table.h"
#include "data/progress.h"
#include "data/read_notes.h"
#include "data/spectra.h"
#include "numeric/parallel_for.h"

namespace vantor {

class ImagingSampleSource final : public SampleSource {
 public:
  ImagingSampleSource(const SpectrumSource& spectra, const PeakTableChoices& choices,
                      const Progress& progress, ReadNotes& notes, Parallelism parallelism = {});
  int Samples() const override { return static_cast<int>(pixels_.size()); }
  const std::vector<std::string>& VariableNames() const override { return names_; }
  void Read(int first, int rows, Eigen::MatrixXd& block) const override;
  SampleDescriptors Descriptors() const override;
  void ReadDescriptors(int first, int rows, SampleDescriptors& out) const override;
  double Value(int sample, int variable) const override;

 private:
  const SpectrumSource& spectra_;
  const PeakTableChoices& choices_;
  std::vector<TablePixel> pixels_;
  std::vector<std::string> names_;
  Parallelism parallelism_;
  // Per thread's share of a block: the windows found on the first spectrum of a
  // shared axis, kept between blocks, and the share's spectra.
  mutable std::vector<PeakBinner> binners_;
  mutable std::vector<std::vector<std::int64_t>> indices_;
  mutable Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> rowsBuffer_;
};

}  // namespace vantor
