// The plot files of a calculation, drawn by a module loaded only when asked for,
// so that the command line links no Qt and starts fast without it. What the
// files show travels in PlotFileOptions, plain data the module reads; the
// module only draws, and the files come back here to be written with the run's
// other files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

// Scree, scores and loadings-F1 ... (in options.Format) as (file name, bytes),
// in the order of PlotFileNames; raises Exception when the module is missing or
// a chosen factor does not exist.
std::vector<std::pair<std::string, std::string>> DrawPlotFilesByModule(
    const PcaResult& result, const PlotFileOptions& options = {});

}  // namespace vantor
