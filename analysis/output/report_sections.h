// The sections the full and the compact report share, written alike: the
// principal factors, the eigenvalues and both eigenvector tables of the first
// `factors` factors, and a method run's "Method" section (nothing for the
// classic path).
#pragma once

#include "analysis/compute/pca_result.h"
#include "analysis/output/report_writer.h"

namespace vantor {

void WriteFactorSections(ReportFile& file, const PcaResult& result, int factors);
// The same in two parts around the principal factors' rows, for a writer that
// sees the scores a row at a time: the table's title and header, then the
// eigenvalues and both eigenvector tables.
void WriteFactorSectionsHead(ReportFile& file, const PcaResult& result, int factors);
void WriteFactorSectionsTail(ReportFile& file, const PcaResult& result, int factors);
void WriteMethodSection(ReportFile& file, const PcaResult& result);

}  // namespace vantor
