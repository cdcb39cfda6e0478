#include "analysis/compute/compute_pca.h"

#include "analysis/compute/pipeline.h"
#include "analysis/compute/preprocess.h"
#include "numeric/fpu.h"
#include "numeric/jacobi.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

// Rows 0..rows of columns 0..columns. A tabbed read sizes its arrays for its
// capacities whatever the file holds; copying all of that into the result would
// cost a small analysis more than the analysis itself.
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

PcaComputation ComputePca(const DataSet& data, const PcaOptions& options,
                          const Progress& progress) {
  const AnalysisPlan plan = Plan(options, data.NumSamples, data.NumVars);
  if (plan.route != AnalysisRoute::Classic) {
    // Refused before the source lists millions of names for nothing.
    CheckTableSize(data.NumSamples, data.NumVars);
    PcaComputation out = RunPipeline(DataSetSource(data), plan, options, progress);
    if (out.Outcome == PcaOutcome::Converged) out.Result.Image = data.Image;
    return out;
  }
  const int s = data.NumSamples;
  const int n = data.NumVars;
  const TMatrix& values = data.Values;
  PcaComputation out;
  PcaResult& r = out.Result;
  TVector ones;
  TMatrix covariance, correlation, loadings;
  SizeVector(r.Means, n);
  SizeVector(r.StdDevs, n);
  SizeVector(ones, n);
  SizeMatrix(covariance, n, n);
  SizeMatrix(correlation, n, n);
  SizeVector(r.Eigenvalues, n);
  SizeStrVector(r.FactorNames, n);
  SizeMatrix(r.Eigenvectors, n, n);
  SizeMatrix(r.EigenvectorsSD, n, n);
  SizeMatrix(loadings, n, n);
  SizeMatrix(r.ScaledData, n, s);
  SizeMatrix(r.Scores, n, s);
  for (int i = 1; i <= n; ++i) {
    ones[i] = 1.0;
    r.FactorNames[i] = "F" + std::to_string(i);
  }

  VariableMeans(values, s, 1, n, r.Means);
  VariableStdDevs(values, s, 1, n, r.Means, r.StdDevs);
  ScaleData(values, s, 1, n, r.Means, options.NormaliseSD ? r.StdDevs : ones, r.ScaledData);
  // The decomposition is always that of the unscaled data's correlation.
  CovarianceMatrix(values, s, 1, n, r.Means, covariance);
  CorrelationMatrix(covariance, 1, n, correlation);
  PrincipalFactorsRoutine decompose =
      options.ClassicRoutine != nullptr ? options.ClassicRoutine : &PrincipalFactors;
  if (decompose(correlation, 1, n, r.Eigenvalues, r.Eigenvectors, loadings) != 0) {
    out.Result = PcaResult();
    out.Outcome = PcaOutcome::NonConvergence;
    return out;
  }
  ProjectData(r.ScaledData, s, 1, n, r.Eigenvectors, r.Scores);

  // Whatever NormaliseSD says, the second eigenvector table is in the units of the
  // unscaled variables.
  ClearFpuFaults();
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k)
      StoreChecked(r.EigenvectorsSD[i][k], static_cast<long double>(r.Eigenvectors[i][k]) *
                                               static_cast<long double>(r.StdDevs[k]));

  r.NumSamples = s;
  r.NumVars = n;
  r.NormaliseSD = options.NormaliseSD;
  r.TotalVariance = n;
  r.NumFactors = n;
  r.VarNames = UsedPart(data.VarNames, n);
  r.FileNames = UsedPart(data.FileNames, s);
  r.Ions = UsedPart(data.Ions, s);
  r.Samples = UsedPart(data.Samples, s);
  r.Comments = UsedPart(data.Comments, s);
  r.DescriptorColumns = FirstSamples(data.DescriptorColumns, s);
  r.Image = data.Image;
  r.Values = UsedPart(values, n, s);
  out.Outcome = PcaOutcome::Converged;
  return out;
}

}  // namespace vantor
