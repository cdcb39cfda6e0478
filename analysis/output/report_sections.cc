#include "analysis/output/report_sections.h"

namespace vantor {

namespace {
constexpr const char* kScoresTitle = "Principal factors";
}  // namespace

void WriteFactorSections(ReportFile& file, const PcaResult& r, int factors) {
  WriteSampleTable(file, kScoresTitle, r.FactorNames, r.FileNames, r.Ions, r.Samples, r.Comments,
                   r.Scores, r.NumSamples, factors);
  WriteFactorSectionsTail(file, r, factors);
}

void WriteFactorSectionsHead(ReportFile& file, const PcaResult& r, int factors) {
  WriteSampleTableHead(file, kScoresTitle, r.FactorNames, factors);
}

void WriteFactorSectionsTail(ReportFile& file, const PcaResult& r, int factors) {
  const int n = r.NumVars;
  WriteVectorLine(file, "Eigenvalues of " + r.DecomposedMatrix + " matrix", r.Eigenvalues, n);
  WriteFactorTable(file, "Eigenvectors in rows", r.VarNames, r.FactorNames, r.Eigenvectors, factors,
                   n);
  WriteFactorTable(file, "Eigenvectors*SD", r.VarNames, r.FactorNames, r.EigenvectorsSD, factors,
                   n);
}

void WriteMethodSection(ReportFile& file, const PcaResult& r) {
  if (r.MethodLines.empty()) return;
  file.EndLine();
  file.Write("Method");
  file.EndLine();
  for (const std::string& line : r.MethodLines) {
    file.Write(line);
    file.EndLine();
  }
}

}  // namespace vantor
