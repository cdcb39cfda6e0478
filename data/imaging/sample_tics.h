// The full-spectrum TIC each sample carries, which TIC normalisation divides
// by: one rule for a peak table built from spectra and for one read back from
// its tabbed file, the descriptor column headed "TIC" (any letter case).
#pragma once

#include <vector>

#include "data/descriptor_columns.h"

namespace vantor {

// 0-based, samples 1..samples of the column; a field that is not a number
// gives NaN. Empty when no column is headed "TIC".
std::vector<double> SampleTics(const std::vector<DescriptorColumn>& columns, int samples);

}  // namespace vantor
