#include "analysis/models/applied_result.h"

#include <memory>

namespace vantor {

AppliedFigures AppliedAsResult(const SavedModel& model, const ApplyResult& applied) {
  AppliedFigures figures;
  PcaResult& r = figures.result;
  const int variables = static_cast<int>(model.eigenvectors.rows());
  const int factors = static_cast<int>(model.eigenvectors.cols());
  const int n = applied.NumSamples;
  r.NumSamples = n;
  r.NumVars = variables;
  r.FileNames = applied.FileNames;
  r.Ions = applied.Ions;
  r.Samples = applied.Samples;
  r.Comments = applied.Comments;
  SizeStrVector(r.VarNames, variables);
  SizeStrVector(r.FactorNames, variables);
  for (int v = 1; v <= variables; ++v) {
    r.VarNames[v] = model.preprocessing.names[static_cast<std::size_t>(v - 1)];
    r.FactorNames[v] = "F" + std::to_string(v);
  }
  SizeVector(r.Eigenvalues, variables);
  r.TotalVariance = 0;
  for (Eigen::Index f = 0; f < model.eigenvalues.size() && f < variables; ++f) {
    r.Eigenvalues[static_cast<std::size_t>(f + 1)] = model.eigenvalues[f];
    r.TotalVariance += model.eigenvalues[f];
  }
  r.NumFactors = static_cast<int>(std::min<Eigen::Index>(model.eigenvalues.size(), variables));
  r.StoredFactors = factors;
  SizeMatrix(r.Scores, factors, n);
  SizeMatrix(r.Eigenvectors, factors, variables);
  for (int f = 1; f <= factors; ++f) {
    for (int s = 1; s <= n; ++s)
      r.Scores[f][s] = applied.Scores(s - 1, f - 1);
    for (int v = 1; v <= variables; ++v)
      r.Eigenvectors[f][v] = model.eigenvectors(v - 1, f - 1);
  }
  // Loadings x S.D. need the S.D. of the model's own samples, which a model
  // keeps only as its scales; the figures draw the loadings themselves.
  r.EigenvectorsSD = r.Eigenvectors;
  r.Preprocessing = std::make_shared<const Preprocessed>(model.preprocessing);
  r.RawNames = model.rawNames;
  r.Decompose = model.decomposition;
  r.DecomposedMatrix = "model";
  if (applied.OutliersNote.empty()) {
    OutlierReport report;
    report.Components = applied.Components;
    report.Table = applied.Outliers;
    figures.outliers = std::move(report);
  } else {
    figures.outliersUnavailable = applied.OutliersNote;
  }
  return figures;
}

}  // namespace vantor
