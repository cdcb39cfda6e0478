// Plots of a calculation written as files without a window: scree, scores (the
// chosen factor pair and grouping) and loadings-F1 ... for the first three
// factors, each in the chosen format (extension .svg, .pdf or .png) and width,
// laid out as the window's exports are (plot_export.h). Needs a QApplication
// (the command line runs one on the offscreen platform).
#pragma once

#include <string>

#include "analysis/pca_result.h"
#include "data/file_errors.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

// Writes the files into `dir` (which must exist); raises EInOutError on failure,
// Exception for a factor the result does not have. A result with no samples or
// no variables gives scree and scores saying that there is nothing to plot, and
// no loadings files.
void WritePlotFiles(const PcaResult& result, const std::string& dir,
                    const PlotFileOptions& options = {});

}  // namespace vantor
