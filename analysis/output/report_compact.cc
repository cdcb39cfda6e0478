#include <algorithm>

#include "analysis/output/report.h"
#include "analysis/output/report_sections.h"
#include "analysis/output/report_writer.h"

namespace vantor {

namespace {

// A number cell as the report writes it: up to 22 characters and a tab; the
// average over real tables is near 12, the sizes here are for the default only.
constexpr std::uint64_t kCellBytes = 12;

}  // namespace

ReportLayout ChooseReportLayout(ReportLayout asked, const ReportShape& shape) {
  if (asked != ReportLayout::Automatic) return asked;
  return EstimateFullReportBytes(shape) > kFullReportDefaultLimit ? ReportLayout::Compact
                                                                  : ReportLayout::Full;
}

ReportLayout ChooseReportLayout(ReportLayout asked, long long samples, long long variables) {
  ReportShape shape;
  shape.samples = samples;
  shape.variables = variables;
  return ChooseReportLayout(asked, shape);
}

void WriteCompactReport(const PcaResult& r, const std::string& path, int maxFactors,
                        const Progress& progress, OutputSet* outputs) {
  const int s = r.NumSamples;
  const int n = r.NumVars;
  int factors = std::min(r.FactorRows(), r.NumFactors > 0 ? r.NumFactors : n);
  if (maxFactors > 0) factors = std::min(factors, maxFactors);
  const std::uint64_t cells = static_cast<std::uint64_t>(std::max(s, 0)) * (factors + 4) +
                              3 * static_cast<std::uint64_t>(n) * (factors + 1);
  ReportFile file(path, progress, kCellBytes * cells);
  WriteVectorLine(file, "Mean", r.Means, n);
  WriteVectorLine(file, "SD", r.StdDevs, n);
  WriteFactorSections(file, r, factors);
  WriteMethodSection(file, r);
  file.Close(outputs);
}

}  // namespace vantor
