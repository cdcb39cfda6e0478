#include "data/imaging/peak_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

#include "data/file_errors.h"

namespace vantor {

namespace {

std::string NumberText(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// The spectrum's points in m/z order: the source's arrays when they are sorted
// (as the imzML format stores them), else a sorted copy in `copy`.
const Spectrum& InMzOrder(const Spectrum& s, std::vector<std::size_t>& order, Spectrum& copy) {
  if (std::is_sorted(s.mz.begin(), s.mz.end())) return s;
  order.resize(s.mz.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return s.mz[a] < s.mz[b]; });
  copy.mz.resize(s.mz.size());
  copy.intensity.resize(s.mz.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    copy.mz[k] = s.mz[order[k]];
    copy.intensity[k] = s.intensity[order[k]];
  }
  return copy;
}

void CheckArrays(const Spectrum& raw, const std::string& name) {
  if (raw.mz.size() != raw.intensity.size())
    throw EDataFormat(name + ", spectrum " + std::to_string(raw.index) + ": " +
                      std::to_string(raw.mz.size()) + " m/z values for " +
                      std::to_string(raw.intensity.size()) + " intensities");
}

// The spectrum checked, and its TIC in file order, the intensities' own order,
// as a reader would sum them; a stated TIC that differs is noted.
TablePixel PixelOf(const Spectrum& raw, const std::string& name, ReadNotes& found) {
  CheckArrays(raw, name);
  double tic = 0;
  for (double v : raw.intensity)
    tic += v;
  if (!std::isnan(raw.storedTic) && !(std::fabs(raw.storedTic - tic) <=
                                      1e-6 * std::max(std::fabs(tic), std::fabs(raw.storedTic)))) {
    if (found.ticMismatches++ == 0) found.firstTicMismatch = raw.index;
  }
  return {raw.x, raw.y, tic, raw.index};
}

// The pixels' order in the table, by (y, x); two at one pixel are refused.
std::vector<std::size_t> TableOrder(const std::vector<TablePixel>& pixels,
                                    const std::string& name) {
  std::vector<std::size_t> order(pixels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return pixels[a].y != pixels[b].y ? pixels[a].y < pixels[b].y : pixels[a].x < pixels[b].x;
  });
  for (std::size_t k = 1; k < order.size(); ++k) {
    const TablePixel& a = pixels[order[k - 1]];
    const TablePixel& b = pixels[order[k]];
    if (a.x == b.x && a.y == b.y)
      throw EDataFormat(name + ": spectra " + std::to_string(std::min(a.index, b.index)) + " and " +
                        std::to_string(std::max(a.index, b.index)) + " are both at pixel " +
                        std::to_string(a.x) + "," + std::to_string(a.y));
  }
  return order;
}

}  // namespace

double PeakValueOf(const Peak& peak, const std::vector<double>& mz,
                   const std::vector<double>& intensity, PeakValue value) {
  std::size_t k =
      static_cast<std::size_t>(std::lower_bound(mz.begin(), mz.end(), peak.low) - mz.begin());
  double out = 0;
  for (; k < mz.size() && peak.Holds(mz[k]); ++k)
    out = value == PeakValue::Sum ? out + intensity[k] : std::max(out, intensity[k]);
  return out;
}

PeakBinner::PeakBinner(const PeakTableChoices& choices, bool sharedAxis)
    : choices_(choices), sharedAxis_(sharedAxis) {}

void PeakBinner::Bin(const Spectrum& raw, const std::string& name, double* values,
                     std::ptrdiff_t stride) {
  CheckArrays(raw, name);
  const std::vector<Peak>& peaks = choices_.peaks;
  const Spectrum& s = InMzOrder(raw, order_, copy_);
  if (!sharedAxis_) {
    for (std::size_t v = 0; v < peaks.size(); ++v)
      values[static_cast<std::ptrdiff_t>(v) * stride] =
          PeakValueOf(peaks[v], s.mz, s.intensity, choices_.value);
    return;
  }
  if (from_.empty() && !peaks.empty()) {
    // The points PeakValueOf walks for each window, found on the first axis.
    for (const Peak& peak : peaks) {
      std::size_t k = static_cast<std::size_t>(
          std::lower_bound(s.mz.begin(), s.mz.end(), peak.low) - s.mz.begin());
      from_.push_back(k);
      while (k < s.mz.size() && peak.Holds(s.mz[k]))
        ++k;
      to_.push_back(k);
    }
  }
  const bool sum = choices_.value == PeakValue::Sum;
  for (std::size_t v = 0; v < peaks.size(); ++v) {
    double out = 0;
    for (std::size_t k = from_[v]; k < to_[v]; ++k)
      out = sum ? out + s.intensity[k] : std::max(out, s.intensity[k]);
    values[static_cast<std::ptrdiff_t>(v) * stride] = out;
  }
}

std::vector<TablePixel> PixelsInTableOrder(const SpectrumSource& source, const Progress& progress,
                                           ReadNotes& notes, Parallelism parallelism) {
  std::vector<TablePixel> pixels;
  const std::int64_t count = std::max<std::int64_t>(source.Count(), 0);
  ReadNotes found;
  const int threads = std::max(1, parallelism.threads);
  if (threads > 1 && source.Seeks()) {
    // Rounds of spectra, so that progress is asked on this thread between them.
    constexpr std::int64_t kRound = std::int64_t{1} << 14;
    pixels.resize(static_cast<std::size_t>(count));
    std::vector<ReadNotes> shareNotes(static_cast<std::size_t>(threads));
    std::vector<std::vector<std::int64_t>> shareIndices(static_cast<std::size_t>(threads));
    for (std::int64_t from = 0; from < count; from += kRound) {
      const std::int64_t to = std::min(count, from + kRound);
      ParallelFor(threads, parallelism, [&](int share) {
        const std::int64_t a = from + (to - from) * share / threads;
        const std::int64_t b = from + (to - from) * (share + 1) / threads;
        std::vector<std::int64_t>& indices = shareIndices[static_cast<std::size_t>(share)];
        indices.clear();
        for (std::int64_t i = a; i < b; ++i)
          indices.push_back(i);
        ReadNotes& noted = shareNotes[static_cast<std::size_t>(share)];
        source.ForIndices(indices, [&](const Spectrum& raw) {
          pixels[static_cast<std::size_t>(raw.index)] = PixelOf(raw, source.Name(), noted);
        });
      });
      for (ReadNotes& noted : shareNotes) {
        if (noted.ticMismatches > 0 && found.ticMismatches == 0)
          found.firstTicMismatch = noted.firstTicMismatch;
        found.ticMismatches += noted.ticMismatches;
        noted = ReadNotes();
      }
      progress.Check(ProgressStage::Reading, static_cast<double>(to) / static_cast<double>(count));
    }
  } else {
    pixels.reserve(static_cast<std::size_t>(count));
    source.ForEach(
        [&](const Spectrum& raw) { pixels.push_back(PixelOf(raw, source.Name(), found)); },
        progress);
  }
  const std::vector<std::size_t> order = TableOrder(pixels, source.Name());
  std::vector<TablePixel> sorted;
  sorted.reserve(pixels.size());
  for (std::size_t k : order)
    sorted.push_back(pixels[k]);
  if (sorted.empty()) found.noSamples = true;
  notes = found;
  return sorted;
}

void PixelDescriptors(const std::vector<TablePixel>& pixels, TStrVector& fileNames,
                      std::vector<DescriptorColumn>& columns) {
  const std::size_t n = pixels.size();
  fileNames.assign(n + 1, std::string());
  DescriptorColumn xs{kPixelXHeading, TStrVector(n + 1)}, ys{kPixelYHeading, TStrVector(n + 1)},
      tics{kTicHeading, TStrVector(n + 1)};
  for (std::size_t j = 0; j < n; ++j) {
    const TablePixel& px = pixels[j];
    fileNames[j + 1] = std::to_string(px.x) + "," + std::to_string(px.y);
    xs.Values[j + 1] = std::to_string(px.x);
    ys.Values[j + 1] = std::to_string(px.y);
    tics.Values[j + 1] = NumberText(px.tic);
  }
  columns = {std::move(xs), std::move(ys), std::move(tics)};
}

DataSet BuildPeakTable(const SpectrumSource& source, const PeakTableChoices& choices,
                       const Progress& progress, ReadNotes& notes) {
  const std::vector<Peak>& peaks = choices.peaks;
  CheckPeakNames(peaks, source.Name());
  const std::size_t p = peaks.size();
  const std::int64_t expected = std::max<std::int64_t>(source.Count(), 0);
  // Values in visiting order first, column by column; sorted by pixel once all are in.
  std::vector<std::vector<double>> columns(p);
  for (auto& c : columns)
    c.reserve(static_cast<std::size_t>(expected));
  std::vector<double> values(p);
  std::vector<TablePixel> pixels;
  pixels.reserve(static_cast<std::size_t>(expected));
  ReadNotes found;
  PeakBinner binner(choices, source.Shape().continuous);
  source.ForEach(
      [&](const Spectrum& raw) {
        pixels.push_back(PixelOf(raw, source.Name(), found));
        binner.Bin(raw, source.Name(), values.data(), 1);
        for (std::size_t v = 0; v < p; ++v)
          columns[v].push_back(values[v]);
      },
      progress);

  const std::size_t n = pixels.size();
  if (n >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      p >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EInOutError(kDataTooLarge, source.Name() + ": " + std::to_string(n) + " spectra x " +
                                         std::to_string(p) + " peaks is too large for one table");
  const std::vector<std::size_t> order = TableOrder(pixels, source.Name());

  DataSet data;
  data.DataPath = source.Name();
  data.NumSamples = static_cast<std::int32_t>(n);
  data.NumVars = static_cast<std::int32_t>(p);
  data.VarNames.assign(p + 1, std::string());
  data.Values.resize(p + 1);
  data.Values[0].assign(n + 1, 0.0);
  for (std::size_t v = 0; v < p; ++v) {
    data.VarNames[v + 1] = peaks[v].name;
    std::vector<double>& out = data.Values[v + 1];
    out.resize(n + 1);
    out[0] = 0;
    for (std::size_t j = 0; j < n; ++j)
      out[j + 1] = columns[v][order[j]];
    std::vector<double>().swap(columns[v]);  // the table, never twice over
  }
  std::vector<TablePixel> sorted;
  sorted.reserve(n);
  for (std::size_t k : order)
    sorted.push_back(pixels[k]);
  PixelDescriptors(sorted, data.FileNames, data.DescriptorColumns);
  for (TStrVector* column : {&data.Ions, &data.Samples, &data.Comments})
    column->assign(n + 1, std::string());
  data.SampleLines.assign(n + 1, 0);
  const ImageShape shape = source.Shape();
  data.Image = {shape.width, shape.height, shape.pixelSizeX, shape.pixelSizeY};
  if (n == 0) found.noSamples = true;
  notes = found;
  return data;
}

}  // namespace vantor
