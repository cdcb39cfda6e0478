#include "analysis/compute/imaging_source.h"

#include <cstdint>
#include <limits>

#include "data/file_errors.h"
#include "data/imaging/peaks.h"

namespace vantor {

ImagingSampleSource::ImagingSampleSource(const SpectrumSource& spectra,
                                         const PeakTableChoices& choices, const Progress& progress,
                                         ReadNotes& notes)
    : spectra_(spectra), choices_(choices), binner_(choices, spectra.Shape().continuous) {
  CheckPeakNames(choices.peaks, spectra.Name());
  pixels_ = PixelsInTableOrder(spectra, progress, notes);
  const std::size_t n = pixels_.size(), p = choices.peaks.size();
  if (n >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      p >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EInOutError(kDataTooLarge, spectra.Name() + ": " + std::to_string(n) + " spectra x " +
                                         std::to_string(p) + " peaks is too large for one table");
  for (const Peak& peak : choices.peaks)
    names_.push_back(peak.name);
}

void ImagingSampleSource::Read(int first, int rows, Eigen::MatrixXd& block) const {
  const Eigen::Index p = static_cast<Eigen::Index>(names_.size());
  block.resize(rows, p);
  indices_.clear();
  for (int i = 0; i < rows; ++i)
    indices_.push_back(pixels_[static_cast<std::size_t>(first + i)].index);
  // Each spectrum's values side by side, then the block turned once: written
  // straight into the block's columns, a spectrum's values would fall a page
  // apart each.
  rowsBuffer_.resize(rows, p);
  Eigen::Index row = 0;
  spectra_.ForIndices(indices_, [&](const Spectrum& s) {
    binner_.Bin(s, spectra_.Name(), rowsBuffer_.row(row).data(), 1);
    ++row;
  });
  block = rowsBuffer_;
}

double ImagingSampleSource::Value(int sample, int variable) const {
  Eigen::MatrixXd one;
  Read(sample, 1, one);
  return one(0, variable);
}

SampleDescriptors ImagingSampleSource::Descriptors() const {
  SampleDescriptors d;
  ReadDescriptors(0, Samples(), d);
  return d;
}

void ImagingSampleSource::ReadDescriptors(int first, int rows, SampleDescriptors& d) const {
  const auto from = pixels_.begin() + first;
  const std::vector<TablePixel> block(from, from + rows);
  const std::size_t n = block.size();
  d.FileNames.clear();
  d.Columns.clear();
  PixelDescriptors(block, d.FileNames, d.Columns);
  for (TStrVector* column : {&d.Ions, &d.Samples, &d.Comments})
    column->assign(n + 1, std::string());
  d.MessageNames.assign(d.FileNames.begin() + 1, d.FileNames.end());
  d.Lines.assign(n, 0);
  d.Tics.clear();
  d.Tics.reserve(n);
  for (const TablePixel& px : block)
    d.Tics.push_back(px.tic);
}

}  // namespace vantor
