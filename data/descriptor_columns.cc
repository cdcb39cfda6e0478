#include "data/descriptor_columns.h"

#include <algorithm>
#include <cctype>

namespace vantor {

std::vector<DescriptorColumn> FirstSamples(const std::vector<DescriptorColumn>& columns, int last) {
  std::vector<DescriptorColumn> cut;
  cut.reserve(columns.size());
  const std::size_t size = static_cast<std::size_t>(std::max(last, 0)) + 1;
  for (const DescriptorColumn& column : columns) {
    DescriptorColumn& to = cut.emplace_back();
    to.Heading = column.Heading;
    to.Values.resize(size);
    const std::size_t have = std::min(size, column.Values.size());
    std::copy(column.Values.begin(), column.Values.begin() + have, to.Values.begin());
  }
  return cut;
}

bool SameHeading(std::string_view a, std::string_view b) {
  // Bytes beyond ASCII are compared as they are, whatever the locale.
  const auto same = [](unsigned char x, unsigned char y) {
    return x == y || (x < 128 && y < 128 && std::tolower(x) == std::tolower(y));
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

int FindDescriptorColumn(const std::vector<DescriptorColumn>& columns, std::string_view heading) {
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (SameHeading(columns[c].Heading, heading)) return static_cast<int>(c);
  return -1;
}

}  // namespace vantor
