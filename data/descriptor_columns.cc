/*
 * Cuts descriptor columns to the samples in use and finds a column by its heading.
 */
#include "data/descriptor_columns.h"

#include <algorithm>
#include <cctype>

namespace vantor {

TStrVector FirstSamples(const TStrVector& column, int last) {
  // Clamped before the cast, since a negative count would become a huge size. With last = 3 and a
  // column holding samples 1 and 2, the result has four entries and entry 3 stays empty.
  TStrVector cut(static_cast<std::size_t>(std::max(last, 0)) + 1);
  for (std::size_t j = 1; j < cut.size() && j < column.size(); ++j)
    cut[j] = column[j];
  return cut;
}

std::vector<DescriptorColumn> FirstSamples(const std::vector<DescriptorColumn>& columns, int last) {
  std::vector<DescriptorColumn> cut;
  cut.reserve(columns.size());
  for (const DescriptorColumn& column : columns)
    cut.push_back({column.Heading, FirstSamples(column.Values, last)});
  return cut;
}

bool SameHeading(std::string_view a, std::string_view b) {
  // Bytes beyond ASCII are compared as they are, whatever the locale.
  const auto same = [](unsigned char x, unsigned char y) {
    return x == y || (x < 128 && y < 128 && std::tolower(x) == std::tolower(y));
  };
  // Comparing with both ends given makes headings of different lengths unequal, so a prefix does
  // not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

int FindDescriptorColumn(const std::vector<DescriptorColumn>& columns, std::string_view heading) {
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (SameHeading(columns[c].Heading, heading)) return static_cast<int>(c);
  return -1;
}

}  // namespace vantor
