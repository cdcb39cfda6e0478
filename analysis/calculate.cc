#include "analysis/calculate.h"

#include "analysis/report_writer.h"
#include "numeric/fpu.h"
#include "numeric/jacobi.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

// The arrays of one calculation, [factor][...] and [variable][...] as in the report.
struct Work {
  TVector means, sds, ones, eigenvalues;
  TStrVector factorNames;
  TMatrix covariance, correlation, eigenvectors, eigenvectorsSD, loadings, scaled, scores;
};

void WriteReport(const std::string& path, const Work& w, int s, int n, const TMatrix& values,
                 const TStrVector& varNames, const TStrVector& fileNames, const TStrVector& ions,
                 const TStrVector& samples, const TStrVector& comments) {
  ReportFile file(path);
  WriteSampleTable(file, "Input data", varNames, fileNames, ions, samples, comments, values, s, n);
  WriteVectorLine(file, "Mean", w.means, n);
  WriteVectorLine(file, "SD", w.sds, n);
  WriteSampleTable(file, "Scaled data", varNames, fileNames, ions, samples, comments, w.scaled, s,
                   n);
  WriteSampleTable(file, "Principal factors", w.factorNames, fileNames, ions, samples, comments,
                   w.scores, s, n);
  WriteVectorLine(file, "Eigenvalues of correlation matrix", w.eigenvalues, n);
  WriteFactorTable(file, "Eigenvectors in rows", varNames, w.factorNames, w.eigenvectors, n);
  WriteFactorTable(file, "Eigenvectors*SD", varNames, w.factorNames, w.eigenvectorsSD, n);
  file.Close();
}

// Rows 0..rows of columns 0..columns. A tabbed read sizes its arrays for 300
// variables and 1000 samples whatever the file holds; copying all of that into
// the result would cost a small analysis more than the analysis itself.
TMatrix UsedPart(const TMatrix& m, int rows, int columns) {
  if (m.empty()) return {};  // nothing was ever read
  TMatrix part(static_cast<std::size_t>(rows) + 1);
  for (int r = 0; r <= rows; ++r)
    part[r].assign(m[r].begin(), m[r].begin() + columns + 1);
  return part;
}

TStrVector UsedPart(const TStrVector& v, int last) {
  if (v.empty()) return {};
  return TStrVector(v.begin(), v.begin() + last + 1);
}

}  // namespace

PcaOutcome CalculatePcaWith(PrincipalFactorsRoutine principalFactors, int numSamples,
                            const TMatrix& values, int numVars, bool normaliseSD,
                            const TStrVector& varNames, const std::string& reportPath,
                            const TStrVector& fileNames, const TStrVector& ions,
                            const TStrVector& samples, const TStrVector& comments,
                            PcaResult* result) {
  const int s = numSamples;
  const int n = numVars;
  Work w;
  SizeVector(w.means, n);
  SizeVector(w.sds, n);
  SizeVector(w.ones, n);
  SizeMatrix(w.covariance, n, n);
  SizeMatrix(w.correlation, n, n);
  SizeVector(w.eigenvalues, n);
  SizeStrVector(w.factorNames, n);
  SizeMatrix(w.eigenvectors, n, n);
  SizeMatrix(w.eigenvectorsSD, n, n);
  SizeMatrix(w.loadings, n, n);
  SizeMatrix(w.scaled, n, s);
  SizeMatrix(w.scores, n, s);
  for (int i = 1; i <= n; ++i) {
    w.ones[i] = 1.0;
    w.factorNames[i] = "F" + std::to_string(i);
  }

  VariableMeans(values, s, 1, n, w.means);
  VariableStdDevs(values, s, 1, n, w.means, w.sds);
  ScaleData(values, s, 1, n, w.means, normaliseSD ? w.sds : w.ones, w.scaled);
  // The decomposition is always that of the unscaled data's correlation.
  CovarianceMatrix(values, s, 1, n, w.means, w.covariance);
  CorrelationMatrix(w.covariance, 1, n, w.correlation);
  if (principalFactors(w.correlation, 1, n, w.eigenvalues, w.eigenvectors, w.loadings) != 0)
    return PcaOutcome::NonConvergence;
  ProjectData(w.scaled, s, 1, n, w.eigenvectors, w.scores);

  // Whatever normaliseSD says, the second eigenvector table is in the units of the
  // unscaled variables.
  ClearFpuFaults();
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k)
      StoreChecked(w.eigenvectorsSD[i][k], static_cast<long double>(w.eigenvectors[i][k]) *
                                               static_cast<long double>(w.sds[k]));

  WriteReport(reportPath, w, s, n, values, varNames, fileNames, ions, samples, comments);

  if (result != nullptr) {
    result->NumSamples = s;
    result->NumVars = n;
    result->NormaliseSD = normaliseSD;
    result->ReportPath = reportPath;
    result->VarNames = UsedPart(varNames, n);
    result->FactorNames = std::move(w.factorNames);
    result->FileNames = UsedPart(fileNames, s);
    result->Ions = UsedPart(ions, s);
    result->Samples = UsedPart(samples, s);
    result->Comments = UsedPart(comments, s);
    result->Means = std::move(w.means);
    result->StdDevs = std::move(w.sds);
    result->Eigenvalues = std::move(w.eigenvalues);
    result->Values = UsedPart(values, n, s);
    result->ScaledData = std::move(w.scaled);
    result->Scores = std::move(w.scores);
    result->Eigenvectors = std::move(w.eigenvectors);
    result->EigenvectorsSD = std::move(w.eigenvectorsSD);
  }
  return PcaOutcome::ReportWritten;
}

PcaOutcome CalculatePca(int numSamples, const TMatrix& values, int numVars, bool normaliseSD,
                        const TStrVector& varNames, const std::string& reportPath,
                        const TStrVector& fileNames, const TStrVector& ions,
                        const TStrVector& samples, const TStrVector& comments, PcaResult* result) {
  return CalculatePcaWith(PrincipalFactors, numSamples, values, numVars, normaliseSD, varNames,
                          reportPath, fileNames, ions, samples, comments, result);
}

}  // namespace vantor
