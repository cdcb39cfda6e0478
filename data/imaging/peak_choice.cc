#include "data/imaging/peak_choice.h"

#include "data/memory_budget.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "data/file_errors.h"

namespace vantor {

void ParsePeakSource(std::string_view text, PeakChoice& choice) {
  if (text == "unit") {
    choice.kind = PeakChoice::Kind::Unit;
    return;
  }
  if (text == "auto" || text.starts_with("auto:")) {
    choice.kind = PeakChoice::Kind::Auto;
    choice.count = kDefaultAutoPeaks;
    if (text == "auto") return;
    const std::string_view n = text.substr(5);
    int count = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
    if (ec != std::errc() || end != n.data() + n.size() || count < 1)
      throw std::invalid_argument("--peaks auto:N takes a whole number N of at least 1, not \"" +
                                  std::string(n) + "\"");
    choice.count = count;
    return;
  }
  choice.kind = PeakChoice::Kind::File;
  choice.file = std::string(text);
}

PeakValue ParsePeakValue(std::string_view text) {
  if (text == "sum") return PeakValue::Sum;
  if (text == "max") return PeakValue::Max;
  throw std::invalid_argument("a peak's value is sum or max, not \"" + std::string(text) + "\"");
}

std::vector<Peak> ChoosePeaks(const SpectrumSource& source, const PeakChoice& choice,
                              const Progress& progress) {
  switch (choice.kind) {
    case PeakChoice::Kind::File:
      return ReadPeaksFile(choice.file, choice.tolerance);
    case PeakChoice::Kind::Unit: {
      double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
      source.ForEach(
          [&](const Spectrum& s) {
            if (s.mz.empty()) return;
            const auto [lo, hi] = std::minmax_element(s.mz.begin(), s.mz.end());
            lowest = std::min(lowest, *lo);
            highest = std::max(highest, *hi);
          },
          progress);
      std::vector<Peak> peaks = UnitPeaks(lowest, highest);
      if (peaks.empty()) throw EDataFormat(source.Name() + ": the spectra hold no m/z value");
      return peaks;
    }
    case PeakChoice::Kind::Auto: {
      if (!choice.editedPeaks.empty()) {
        std::vector<Peak> given;
        for (const double mz : choice.editedPeaks)
          given.push_back(PeakAt(mz, choice.tolerance));
        std::sort(given.begin(), given.end(),
                  [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
        CheckPeakNames(given, source.Name());
        return given;
      }
      std::vector<Peak> peaks = PickPeaks(MeanSpectrumOf(source, choice.tolerance, progress),
                                          choice.tolerance, choice.count);
      if (peaks.empty())
        throw EDataFormat(source.Name() +
                          ": the mean spectrum has no peak above its noise; give a peaks file");
      CheckPeakNames(peaks, source.Name());
      return peaks;
    }
  }
  return {};
}

ImagingTable ReadImagingTable(const SpectrumSource& source, const PeakChoice& choice,
                              const Progress& progress, std::uint64_t memoryBudget) {
  return ReadImagingTable(source, choice, ChoosePeaks(source, choice, progress), progress,
                          memoryBudget);
}

ImagingTable ReadImagingTable(const SpectrumSource& source, const PeakChoice& choice,
                              std::vector<Peak> peaks, const Progress& progress,
                              std::uint64_t memoryBudget) {
  ImagingTable out;
  out.peaks = std::move(peaks);
  // The table's size is known once the peaks are: checked as a table file's
  // declared counts are, before anything is sized for it.
  CheckMemoryBudget(source.Count(), static_cast<long long>(out.peaks.size()), memoryBudget);
  PeakTableChoices binning{out.peaks, choice.value};
  out.data = BuildPeakTable(source, binning, progress, out.notes);
  return out;
}

}  // namespace vantor
