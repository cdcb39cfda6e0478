#include "analysis/output/report.h"

#include "analysis/output/report_writer.h"

namespace vantor {

void WriteReport(const PcaResult& r, const std::string& path, const Progress& progress,
                 OutputSet* outputs) {
  const int s = r.NumSamples;
  const int n = r.NumVars;
  // The factors the result keeps: all NumVars on the classic path.
  const int factors = r.FactorRows();
  ReportFile file(path, progress, EstimateFullReportBytes(ReportShapeOf(r)));
  WriteSampleTable(file, "Input data", r.VarNames, r.FileNames, r.Ions, r.Samples, r.Comments,
                   r.Values, s, n);
  WriteVectorLine(file, "Mean", r.Means, n);
  WriteVectorLine(file, "SD", r.StdDevs, n);
  WriteSampleTable(file, "Scaled data", r.VarNames, r.FileNames, r.Ions, r.Samples, r.Comments,
                   r.ScaledData, s, n);
  WriteSampleTable(file, "Principal factors", r.FactorNames, r.FileNames, r.Ions, r.Samples,
                   r.Comments, r.Scores, s, factors);
  WriteVectorLine(file, "Eigenvalues of " + r.DecomposedMatrix + " matrix", r.Eigenvalues, n);
  WriteFactorTable(file, "Eigenvectors in rows", r.VarNames, r.FactorNames, r.Eigenvectors, factors,
                   n);
  WriteFactorTable(file, "Eigenvectors*SD", r.VarNames, r.FactorNames, r.EigenvectorsSD, factors,
                   n);
  if (!r.MethodLines.empty()) {
    file.EndLine();
    file.Write("Method");
    file.EndLine();
    for (const std::string& line : r.MethodLines) {
      file.Write(line);
      file.EndLine();
    }
  }
  file.Close(outputs);
}

}  // namespace vantor
