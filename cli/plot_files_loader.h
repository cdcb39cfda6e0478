// The plot files of a calculation, drawn by a module loaded only when asked for,
// so that the command line links no Qt and starts fast without it. What the
// files show travels in PlotFileOptions, plain data the module reads.
#pragma once

#include <string>

#include "analysis/pca_result.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

// Writes scree, scores and loadings-F1 ... (in options.Format) into the existing
// folder `dir`; raises Exception when the module is missing, a file cannot be
// written or a chosen factor does not exist.
void WritePlotFilesByModule(const PcaResult& result, const std::string& dir,
                            const PlotFileOptions& options = {});

}  // namespace vantor
