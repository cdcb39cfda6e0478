// A region's mean spectrum as a tab-separated table, as the other tables are
// written (result_tables.h): the header "m/z", "Variable", "Mean", then one
// line per variable with the mass its name carries (mass_from_name.h; empty
// when it has none), its name byte for byte and the region's mean, every
// number in the shortest text that reads back to the same double; CR LF.
#pragma once

#include <string>

#include "analysis/compute/pca_result.h"

namespace vantor {

// `mean` as RegionMeanSpectrum gives it: 1..NumVars, index 0 unused.
std::string RegionMeanTable(const PcaResult& result, const TVector& mean);

}  // namespace vantor
