#include "analysis/compute/imaging_source.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/file_errors.h"
#include "data/imaging/peaks.h"

namespace vantor {

ImagingSampleSource::ImagingSampleSource(const SpectrumSource& spectra,
                                         const PeakTableChoices& choices, const Progress& progress,
                                         ReadNotes& notes, Parallelism parallelism)
    : spectra_(spectra), choices_(choices), parallelism_(parallelism) {
  CheckPeakNames(choices.peaks, spectra.Name());
  pixels_ = PixelsInTableOrder(spectra, progress, notes, parallelism);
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
  // Shares of at least this many spectra, so that a thread's start pays.
  constexpr int kLeastShare = 8;
  const int shares = std::clamp(rows / kLeastShare, 1, std::max(1, parallelism_.threads));
  while (static_cast<int>(binners_.size()) < shares)
    binners_.emplace_back(choices_, spectra_.Shape().continuous);
  indices_.resize(std::max(indices_.size(), static_cast<std::size_t>(shares)));
  // Each spectrum's values side by side, then the block turned once: written
  // straight into the block's columns, a spectrum's values would fall a page
  // apart each.
  rowsBuffer_.resize(rows, p);
  ParallelFor(shares, parallelism_, [&](int share) {
    const int from = static_cast<int>(static_cast<long long>(rows) * share / shares);
    const int to = static_cast<int>(static_cast<long long>(rows) * (share + 1) / shares);
    std::vector<std::int64_t>& indices = indices_[static_cast<std::size_t>(share)];
    indices.clear();
    for (int i = from; i < to; ++i)
      indices.push_back(pixels_[static_cast<std::size_t>(first + i)].index);
    PeakBinner& binner = binners_[static_cast<std::size_t>(share)];
    Eigen::Index row = from;
    spectra_.ForIndices(indices, [&](const Spectrum& s) {
      binner.Bin(s, spectra_.Name(), rowsBuffer_.row(row).data(), 1);
      ++row;
    });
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
