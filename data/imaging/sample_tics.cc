#include "data/imaging/sample_tics.h"

#include <charconv>
#include <limits>

#include "data/imaging/peak_table.h"

namespace vantor {

std::vector<double> SampleTics(const std::vector<DescriptorColumn>& columns, int samples) {
  const int found = FindDescriptorColumn(columns, kTicHeading);
  if (found < 0) return {};
  const TStrVector& values = columns[static_cast<std::size_t>(found)].Values;
  std::vector<double> tics(static_cast<std::size_t>(std::max(samples, 0)),
                           std::numeric_limits<double>::quiet_NaN());
  for (int j = 1; j <= samples && static_cast<std::size_t>(j) < values.size(); ++j) {
    const std::string& text = values[static_cast<std::size_t>(j)];
    double x = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    if (ec == std::errc() && end == text.data() + text.size())
      tics[static_cast<std::size_t>(j - 1)] = x;
  }
  return tics;
}

}  // namespace vantor
