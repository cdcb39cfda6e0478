// Plots of a calculation written as SVG files without a window: scree.svg,
// scores.svg (F1 x F2) and loadings-F1.svg ... for the first three factors.
// Needs a QGuiApplication (the command line runs one on the offscreen platform).
#pragma once

#include <string>

#include "analysis/pca_result.h"

namespace vantor {

// Writes the files into `dir` (which must exist); raises EInOutError on failure.
// A result with no samples or no variables gives scree.svg and scores.svg saying
// that there is nothing to plot, and no loadings files.
void WritePlotFiles(const PcaResult& result, const std::string& dir);

}  // namespace vantor
