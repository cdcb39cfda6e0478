#include "data/imaging/auto_peaks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "data/file_errors.h"

namespace vantor {

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const std::size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  const double upper = v[mid];
  if (v.size() % 2 == 1) return upper;
  return (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2;
}

// Where a processed-mode point falls on the grid, and the grid point's m/z.
struct Grid {
  double origin = 0, step = 0;
  bool logarithmic = false;

  std::size_t Bin(double mz) const {
    const double offset = logarithmic ? std::log(mz / origin) : mz - origin;
    return static_cast<std::size_t>(std::max(0.0, std::floor(offset / step)));
  }
  double Centre(std::size_t bin) const {
    const double offset = (static_cast<double>(bin) + 0.5) * step;
    return logarithmic ? origin * std::exp(offset) : origin + offset;
  }
};

}  // namespace

MeanSpectrum MeanSpectrumOf(const SpectrumSource& source, const Tolerance& tolerance,
                            const Progress& progress) {
  MeanSpectrum mean;
  std::int64_t spectra = 0;
  if (source.Shape().continuous) {
    source.ForEach(
        [&](const Spectrum& s) {
          if (spectra++ == 0) {
            mean.mz = s.mz;
            mean.intensity.assign(s.mz.size(), 0.0);
          }
          if (s.intensity.size() != mean.intensity.size())
            throw EDataFormat(source.Name() + ", spectrum " + std::to_string(s.index) + ": " +
                              std::to_string(s.intensity.size()) +
                              " intensities where the shared m/z array has " +
                              std::to_string(mean.intensity.size()));
          for (std::size_t k = 0; k < s.intensity.size(); ++k)
            mean.intensity[k] += s.intensity[k];
        },
        progress);
  } else {
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    source.ForEach(
        [&](const Spectrum& s) {
          for (double mz : s.mz) {
            lowest = std::min(lowest, mz);
            highest = std::max(highest, mz);
          }
        },
        progress);
    if (!(lowest <= highest) || (tolerance.ppm && !(lowest > 0))) return mean;
    Grid grid;
    grid.origin = lowest;
    grid.logarithmic = tolerance.ppm;
    grid.step = tolerance.ppm ? std::log1p(tolerance.value * 1e-6 / 2) : tolerance.value / 2;
    const std::size_t bins = grid.Bin(highest) + 1;
    if (bins > 100'000'000)
      throw EInOutError(kDataTooLarge, source.Name() + ": a mean spectrum of " +
                                           std::to_string(bins) +
                                           " grid points; choose a wider tolerance");
    mean.intensity.assign(bins, 0.0);
    source.ForEach(
        [&](const Spectrum& s) {
          ++spectra;
          for (std::size_t k = 0; k < s.mz.size() && k < s.intensity.size(); ++k)
            mean.intensity[std::min(grid.Bin(s.mz[k]), bins - 1)] += s.intensity[k];
        },
        progress);
    mean.mz.resize(bins);
    for (std::size_t b = 0; b < bins; ++b)
      mean.mz[b] = grid.Centre(b);
  }
  if (spectra > 0)
    for (double& v : mean.intensity)
      v /= static_cast<double>(spectra);
  return mean;
}

std::vector<Peak> PickPeaks(const MeanSpectrum& mean, const Tolerance& tolerance, int count) {
  const std::vector<double>& m = mean.intensity;
  const std::size_t n = m.size();
  const double median = Median(m);
  std::vector<double> deviations(n);
  for (std::size_t k = 0; k < n; ++k)
    deviations[k] = std::fabs(m[k] - median);
  const double threshold = median + kNoiseFactor * 1.4826 * Median(std::move(deviations));

  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < n; ++k) {
    const bool rises = k == 0 || m[k] > m[k - 1];
    const bool holds = k + 1 == n || m[k] >= m[k + 1];
    if (rises && holds && m[k] > threshold) candidates.push_back(k);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](std::size_t a, std::size_t b) { return m[a] > m[b]; });
  std::vector<Peak> peaks;
  for (std::size_t k : candidates) {
    if (static_cast<int>(peaks.size()) >= count) break;
    const double mz = mean.mz[k];
    const double separation = 2 * tolerance.HalfWidth(mz);
    const bool near = std::any_of(peaks.begin(), peaks.end(), [&](const Peak& taken) {
      return std::fabs(taken.mz - mz) < separation;
    });
    if (!near) peaks.push_back(PeakAt(mz, tolerance));
  }
  std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
  return peaks;
}

}  // namespace vantor
