// The descriptor columns of a tabbed file beyond the first four (columns 5..13:
// instrument settings, dates, operators...), kept for grouping samples in the
// plots. Only a column whose header field names it is kept, since nothing could
// offer it to the user otherwise; the report never shows these columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numeric/matrices.h"

namespace vantor {

struct DescriptorColumn {
  std::string Heading;  // the header field, as in the file
  TStrVector Values;    // one per sample, index 0 unused, as the other descriptors
};

// One descriptor column cut to samples 1..last, index 0 kept empty (empty
// values where the column is shorter).
TStrVector FirstSamples(const TStrVector& column, int last);

// Each column with its values cut to samples 1..last (empty values where a
// column is shorter), as an analysis keeps the samples it used.
std::vector<DescriptorColumn> FirstSamples(const std::vector<DescriptorColumn>& columns, int last);

// Whether two headings are the same but for ASCII letter case: the command line
// names a descriptor by its heading, typed as the user pleases.
bool SameHeading(std::string_view a, std::string_view b);

// The index in `columns` of the first one whose heading is SameHeading as
// `heading`; -1 when there is none.
int FindDescriptorColumn(const std::vector<DescriptorColumn>& columns, std::string_view heading);

}  // namespace vantor
