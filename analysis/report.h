// The eight-section report of a result: input data, mean, SD, scaled data,
// principal factors, eigenvalues, eigenvectors and eigenvectors times SD, in this
// order, through the section writers of report_writer.h. Errors are those of
// ReportFile; a failure leaves whatever stood at `path` before.
#pragma once

#include <string>

#include "analysis/pca_result.h"

namespace vantor {

void WriteReport(const PcaResult& result, const std::string& path);

}  // namespace vantor
