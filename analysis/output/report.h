// The report of a result, full or compact, through the section writers of
// report_writer.h. Errors are those of ReportFile; a failure leaves whatever
// stood at `path` before, and so does a cancel through `progress` (stage
// Writing, asked between pieces of the file and before it is put in place).
//
// Full: eight sections, input data, mean, SD, scaled data, principal factors,
// eigenvalues, eigenvectors and eigenvectors times SD, in this order, then a
// method run's "Method" section. Compact: the same without "Input data" and
// "Scaled data", and with the principal factors and both eigenvector tables cut
// to the factors the result holds (PcaResult::FactorRows) — what a table of
// many samples needs read back, at a fraction of the size.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/compute/pca_options.h"
#include "analysis/compute/pca_result.h"
#include "analysis/output/report_size.h"

namespace vantor {

class OutputSet;
class ReportFile;

// Above this estimate of its size a full report is not the default.
inline constexpr std::uint64_t kFullReportDefaultLimit = std::uint64_t{256} << 20;

// Automatic is Full up to kFullReportDefaultLimit (EstimateFullReportBytes,
// report_size.h), Compact beyond; bare counts assume a typical ion table's text.
ReportLayout ChooseReportLayout(ReportLayout asked, const ReportShape& shape);
ReportLayout ChooseReportLayout(ReportLayout asked, long long samples, long long variables);

// With `outputs` the finished file is handed to them (ReportFile::Close).
void WriteReport(const PcaResult& result, const std::string& path, const Progress& progress = {},
                 OutputSet* outputs = nullptr);
// maxFactors > 0: at most that many factors.
void WriteCompactReport(const PcaResult& result, const std::string& path, int maxFactors = 0,
                        const Progress& progress = {}, OutputSet* outputs = nullptr);

// The compact report of a run that never holds its scores, in parts: the
// factors it shows (as WriteCompactReport counts them), what stands before the
// principal factors' rows (the means, the S.D.s, the table's header), and what
// follows them; the rows are AppendSampleTableRow's (report_writer.h).
int CompactReportFactors(const PcaResult& result, int maxFactors);
void WriteCompactReportHead(ReportFile& file, const PcaResult& result, int factors);
void WriteCompactReportTail(ReportFile& file, const PcaResult& result, int factors);
// About the bytes of the compact report, for its progress.
std::uint64_t CompactReportBytes(const PcaResult& result, int factors);

}  // namespace vantor
