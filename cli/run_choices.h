// What a vantor-pca run's options ask of the reader and of the analysis, the
// same for one process and for every rank of a distributed run.
#pragma once

#include "analysis/compute/pca_options.h"
#include "cli/options.h"
#include "data/readers.h"

namespace vantor {

// The decimal separator and the memory budget; no progress.
ReadOptions ReadingOf(const Options& options, char separator);

// The method (none: the classic path), the decomposition and the components.
PcaOptions AnalysisChoices(const Options& options);

}  // namespace vantor
