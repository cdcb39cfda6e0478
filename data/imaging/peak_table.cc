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

struct Pixel {
  int x = 0, y = 0;
  double tic = 0;
  std::int64_t index = 0;
};

// The spectrum's points in m/z order: the source's arrays when they are sorted
// (as the imzML format stores them), else a sorted copy in `sorted`.
struct Sorted {
  std::vector<double> mz, intensity;
  std::vector<std::size_t> order;
};

const Spectrum& InMzOrder(const Spectrum& s, Sorted& buffer, Spectrum& copy) {
  if (std::is_sorted(s.mz.begin(), s.mz.end())) return s;
  buffer.order.resize(s.mz.size());
  std::iota(buffer.order.begin(), buffer.order.end(), std::size_t{0});
  std::stable_sort(buffer.order.begin(), buffer.order.end(),
                   [&](std::size_t a, std::size_t b) { return s.mz[a] < s.mz[b]; });
  copy.mz.resize(s.mz.size());
  copy.intensity.resize(s.mz.size());
  for (std::size_t k = 0; k < buffer.order.size(); ++k) {
    copy.mz[k] = s.mz[buffer.order[k]];
    copy.intensity[k] = s.intensity[buffer.order[k]];
  }
  return copy;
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
  std::vector<Pixel> pixels;
  pixels.reserve(static_cast<std::size_t>(expected));
  ReadNotes found;
  Sorted buffer;
  Spectrum copy;
  source.ForEach(
      [&](const Spectrum& raw) {
        if (raw.mz.size() != raw.intensity.size())
          throw EDataFormat(source.Name() + ", spectrum " + std::to_string(raw.index) + ": " +
                            std::to_string(raw.mz.size()) + " m/z values for " +
                            std::to_string(raw.intensity.size()) + " intensities");
        const Spectrum& s = InMzOrder(raw, buffer, copy);
        // The TIC in file order, the intensities' own order, as a reader would sum them.
        double tic = 0;
        for (double v : raw.intensity)
          tic += v;
        if (!std::isnan(raw.storedTic) &&
            !(std::fabs(raw.storedTic - tic) <=
              1e-6 * std::max(std::fabs(tic), std::fabs(raw.storedTic)))) {
          if (found.ticMismatches++ == 0) found.firstTicMismatch = raw.index;
        }
        for (std::size_t v = 0; v < p; ++v)
          columns[v].push_back(PeakValueOf(peaks[v], s.mz, s.intensity, choices.value));
        pixels.push_back({raw.x, raw.y, tic, raw.index});
      },
      progress);

  const std::size_t n = pixels.size();
  if (n >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
      p >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EInOutError(kDataTooLarge, source.Name() + ": " + std::to_string(n) + " spectra x " +
                                         std::to_string(p) + " peaks is too large for one table");
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return pixels[a].y != pixels[b].y ? pixels[a].y < pixels[b].y : pixels[a].x < pixels[b].x;
  });
  for (std::size_t k = 1; k < n; ++k) {
    const Pixel& a = pixels[order[k - 1]];
    const Pixel& b = pixels[order[k]];
    if (a.x == b.x && a.y == b.y)
      throw EDataFormat(source.Name() + ": spectra " + std::to_string(std::min(a.index, b.index)) +
                        " and " + std::to_string(std::max(a.index, b.index)) +
                        " are both at pixel " + std::to_string(a.x) + "," + std::to_string(a.y));
  }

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
  for (TStrVector* column : {&data.FileNames, &data.Ions, &data.Samples, &data.Comments})
    column->assign(n + 1, std::string());
  DescriptorColumn xs{kPixelXHeading, TStrVector(n + 1)}, ys{kPixelYHeading, TStrVector(n + 1)},
      tics{kTicHeading, TStrVector(n + 1)};
  for (std::size_t j = 0; j < n; ++j) {
    const Pixel& px = pixels[order[j]];
    data.FileNames[j + 1] = std::to_string(px.x) + "," + std::to_string(px.y);
    xs.Values[j + 1] = std::to_string(px.x);
    ys.Values[j + 1] = std::to_string(px.y);
    tics.Values[j + 1] = NumberText(px.tic);
  }
  data.DescriptorColumns = {std::move(xs), std::move(ys), std::move(tics)};
  data.SampleLines.assign(n + 1, 0);
  const ImageShape shape = source.Shape();
  data.Image = {shape.width, shape.height, shape.pixelSizeX, shape.pixelSizeY};
  if (n == 0) found.noSamples = true;
  notes = found;
  return data;
}

}  // namespace vantor
