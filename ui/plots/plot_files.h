// Plots of a calculation drawn as files without a window: scree, scores (the
// chosen factor pair and grouping) and loadings-F1 ... for the first three
// factors, and for a result whose samples carry pixel positions its score
// images, T² and Q images and loadings spectra (ImagePlotFileNames), each in
// the chosen format (extension .svg, .pdf or .png) and width,
// laid out as the window's exports are (plot_export.h). Only drawn: the caller
// writes them, with the run's other files (analysis/output/output_set.h). Needs a
// QApplication (the command line runs one on the offscreen platform).
#pragma once

#include <QByteArray>
#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "data/file_errors.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

// The files by name (PlotFileName), in the order of PlotFileNames, then of
// ImagePlotFileNames; raises Exception for a factor the result does not have,
// and for --image-factors or --image-map asked of a result without pixel
// positions. A result with no samples or
// no variables gives scree and scores saying that there is nothing to plot, and
// no loadings files.
std::vector<std::pair<std::string, QByteArray>> DrawPlotFiles(const PcaResult& result,
                                                              const PlotFileOptions& options = {});

}  // namespace vantor
