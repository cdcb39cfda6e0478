#include "data/imaging/peaks.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "data/file_errors.h"

namespace vantor {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A whole field as a finite number, or false.
bool NumberOf(std::string_view s, double& out) {
  s = Trimmed(s);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Shortest text that reads back to the same double.
std::string RoundTrip(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

void SetWindow(Peak& peak) {
  const double w = peak.tolerance.HalfWidth(peak.mz);
  peak.low = peak.mz - w;
  peak.high = peak.mz + w;
}

}  // namespace

Tolerance ParseTolerance(std::string_view text) {
  const std::string_view t = Trimmed(text);
  Tolerance tolerance;
  std::string_view number;
  if (t.size() > 3 && t.substr(t.size() - 3) == "ppm") {
    tolerance.ppm = true;
    number = t.substr(0, t.size() - 3);
  } else if (t.size() > 2 && t.substr(t.size() - 2) == "Da") {
    number = t.substr(0, t.size() - 2);
  } else {
    throw std::invalid_argument("a tolerance is a number and ppm or Da (200ppm, 0.1Da), not \"" +
                                std::string(text) + "\"");
  }
  if (!NumberOf(number, tolerance.value) || !(tolerance.value > 0))
    throw std::invalid_argument(
        "a tolerance must be a number greater than 0 before its unit, not \"" + std::string(text) +
        "\"");
  return tolerance;
}

std::string ToleranceText(const Tolerance& tolerance) {
  return RoundTrip(tolerance.value) + (tolerance.ppm ? "ppm" : "Da");
}

std::string PeakName(double mz) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "m/z %.4f", mz);
  return buffer;
}

Peak PeakAt(double mz, const Tolerance& tolerance) {
  Peak peak;
  peak.mz = mz;
  peak.name = PeakName(mz);
  peak.tolerance = tolerance;
  SetWindow(peak);
  return peak;
}

std::vector<Peak> ParsePeaksText(std::string_view text, const std::string& file,
                                 const Tolerance& tolerance) {
  std::vector<Peak> peaks;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view content = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    const std::string where = file + ", line " + std::to_string(line) + ": ";
    if (Trimmed(content).empty() || Trimmed(content).front() == '#') continue;
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = content.find('\t')) != std::string_view::npos;) {
      fields.push_back(content.substr(0, tab));
      content.remove_prefix(tab + 1);
    }
    fields.push_back(content);
    if (fields.size() > 3)
      throw EDataFormat(where + "a peak line holds an m/z, a name and a tolerance, not " +
                        std::to_string(fields.size()) + " fields");
    Peak peak;
    if (!NumberOf(fields[0], peak.mz) || !(peak.mz > 0))
      throw EDataFormat(where + "\"" + std::string(fields[0]) +
                        "\" is no m/z; a peak line starts with a number greater than 0");
    peak.tolerance = tolerance;
    if (fields.size() > 2 && !Trimmed(fields[2]).empty()) {
      try {
        peak.tolerance = ParseTolerance(fields[2]);
      } catch (const std::invalid_argument& e) {
        throw EDataFormat(where + e.what());
      }
      peak.ownTolerance = true;
    }
    const std::string_view name = fields.size() > 1 ? Trimmed(fields[1]) : std::string_view();
    peak.name = name.empty() ? PeakName(peak.mz) : std::string(name);
    SetWindow(peak);
    peaks.push_back(std::move(peak));
  }
  if (peaks.empty()) throw EDataFormat(file + ": the peaks file names no peak");
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const Peak& a, const Peak& b) { return a.mz < b.mz; });
  CheckPeakNames(peaks, file);
  return peaks;
}

std::vector<Peak> ReadPeaksFile(const std::string& path, const Tolerance& tolerance) {
  // The system's message with the file named: a run reads more than one file.
  const auto failed = [&path](int errnum) {
    const EInOutError plain = InOutErrorFromErrno(errnum);
    return EInOutError(plain.ErrorCode(),
                       "Cannot read the peaks file \"" + path + "\": " + plain.what());
  };
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw failed(errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw failed(errno);
  return ParsePeaksText(text.str(), path, tolerance);
}

std::vector<Peak> UnitPeaks(double lowest, double highest) {
  std::vector<Peak> peaks;
  if (!(lowest <= highest)) return peaks;
  for (double n = std::floor(lowest + 0.5); n - 0.5 <= highest; ++n) {
    Peak peak;
    peak.mz = n;
    peak.name = PeakName(n);
    peak.low = n - 0.5;
    peak.high = n + 0.5;
    peak.openTop = true;
    peak.tolerance = Tolerance{0.5, false};
    peaks.push_back(std::move(peak));
  }
  return peaks;
}

void CheckPeakNames(const std::vector<Peak>& peaks, const std::string& file) {
  std::vector<std::size_t> order(peaks.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return peaks[a].name != peaks[b].name ? peaks[a].name < peaks[b].name : a < b;
  });
  for (std::size_t k = 1; k < order.size(); ++k)
    if (peaks[order[k]].name == peaks[order[k - 1]].name)
      throw EDataFormat(file + ": peaks " + std::to_string(order[k - 1] + 1) + " and " +
                        std::to_string(order[k] + 1) + " are both named \"" + peaks[order[k]].name +
                        "\"; each peak needs a name of its own");
}

std::string PeaksFileText(const std::vector<Peak>& peaks, const std::string& heading) {
  std::string text = "# " + heading + "\n# m/z<TAB>name<TAB>own tolerance (both optional)\n";
  for (const Peak& peak : peaks) {
    text += RoundTrip(peak.mz);
    const bool named = peak.name != PeakName(peak.mz);
    if (named || peak.ownTolerance) text += "\t" + (named ? peak.name : std::string());
    if (peak.ownTolerance) text += "\t" + ToleranceText(peak.tolerance);
    text += "\n";
  }
  return text;
}

}  // namespace vantor
