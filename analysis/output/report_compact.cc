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

int CompactReportFactors(const PcaResult& r, int maxFactors) {
  int factors = std::min(r.FactorRows(), r.NumFactors > 0 ? r.NumFactors : r.NumVars);
  if (maxFactors > 0) factors = std::min(factors, maxFactors);
  return factors;
}

void WriteCompactReportHead(ReportFile& file, const PcaResult& r, int factors) {
  WriteVectorLine(file, "Mean", r.Means, r.NumVars);
  WriteVectorLine(file, "SD", r.StdDevs, r.NumVars);
  WriteFactorSectionsHead(file, r, factors);
}

void WriteCompactReportTail(ReportFile& file, const PcaResult& r, int factors) {
  WriteFactorSectionsTail(file, r, factors);
  WriteMethodSection(file, r);
}

std::uint64_t CompactReportBytes(const PcaResult& r, int factors) {
  const std::uint64_t cells =
      static_cast<std::uint64_t>(std::max(r.NumSamples, 0)) * (factors + 4) +
      3 * static_cast<std::uint64_t>(r.NumVars) * (factors + 1);
  return kCellBytes * cells;
}

void WriteCompactReport(const PcaResult& r, const std::string& path, int maxFactors,
                        const Progress& progress, OutputSet* outputs) {
  const int factors = CompactReportFactors(r, maxFactors);
  ReportFile file(path, progress, CompactReportBytes(r, factors));
  WriteVectorLine(file, "Mean", r.Means, r.NumVars);
  WriteVectorLine(file, "SD", r.StdDevs, r.NumVars);
  WriteFactorSections(file, r, factors);
  WriteMethodSection(file, r);
  file.Close(outputs);
}

}  // namespace vantor
