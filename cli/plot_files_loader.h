// The SVG plots of a calculation, drawn by a module loaded only when asked for,
// so that the command line links no Qt and starts fast without it.
#pragma once

#include <string>

#include "analysis/pca_result.h"

namespace vantor {

// Writes scree.svg, scores.svg and loadings-F1.svg ... into the existing folder
// `dir`; raises Exception when the module is missing or a file cannot be written.
void WritePlotFilesByModule(const PcaResult& result, const std::string& dir);

}  // namespace vantor
