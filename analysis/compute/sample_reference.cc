#include "analysis/compute/sample_reference.h"

namespace vantor {

std::string SampleReference(int number, const std::string& name, int line) {
  const std::string where = line > 0 ? " on line " + std::to_string(line) : "";
  if (name.empty()) return "sample " + std::to_string(number) + where;
  const std::string quoted = "\"" + name + "\"";
  if (line <= 0) return "sample " + std::to_string(number) + " " + quoted;
  return "sample " + quoted + where;
}

std::string SampleReference(const DataSet& data, int sample) {
  const bool known = static_cast<int>(data.SampleLines.size()) > sample;
  return SampleReference(sample, SampleNameOf(data, sample), known ? data.SampleLines[sample] : 0);
}

std::string SampleNameOf(const DataSet& data, int sample) {
  return static_cast<int>(data.FileNames.size()) > sample ? data.FileNames[sample] : "";
}

std::vector<int> SampleLinesOf(const DataSet& data) {
  const auto n = static_cast<std::size_t>(data.NumSamples);
  if (data.SampleLines.size() <= n) return {};
  return std::vector<int>(data.SampleLines.begin() + 1, data.SampleLines.begin() + 1 + n);
}

}  // namespace vantor
