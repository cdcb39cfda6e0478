#include "analysis/output/report.h"

#include "analysis/output/report_sections.h"
#include "analysis/output/report_writer.h"

namespace vantor {

void WriteReport(const PcaResult& r, const std::string& path, const Progress& progress,
                 OutputSet* outputs) {
  const int s = r.NumSamples;
  const int n = r.NumVars;
  ReportFile file(path, progress, EstimateFullReportBytes(ReportShapeOf(r)));
  WriteSampleTable(file, "Input data", r.VarNames, r.FileNames, r.Ions, r.Samples, r.Comments,
                   r.Values, s, n);
  WriteVectorLine(file, "Mean", r.Means, n);
  WriteVectorLine(file, "SD", r.StdDevs, n);
  WriteSampleTable(file, "Scaled data", r.VarNames, r.FileNames, r.Ions, r.Samples, r.Comments,
                   r.ScaledData, s, n);
  // The factors the result keeps: all NumVars on the classic path.
  WriteFactorSections(file, r, r.FactorRows());
  WriteMethodSection(file, r);
  file.Close(outputs);
}

}  // namespace vantor
