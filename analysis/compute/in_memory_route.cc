// The in-memory route: the preprocessed table formed whole and decomposed.

#include <Eigen/Core>
#include <memory>

#include "analysis/compute/factor_assembly.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/preprocess.h"
#include "numeric/eigen_precise.h"

namespace vantor {

PcaComputation RunInMemoryRoute(const SampleSource& source, const Method& method,
                                const PcaOptions& options, const Progress& progress) {
  const int s = source.Samples();
  progress.Check(ProgressStage::Statistics, 0.0);
  Eigen::MatrixXd raw;
  source.Read(0, s, raw);
  FactorParts parts(options, s);
  parts.descriptors = source.Descriptors();
  parts.rawNames = source.VariableNames();
  progress.Check(ProgressStage::Statistics, 0.5);

  auto pre = std::make_shared<Preprocessed>(
      Preprocess(raw, parts.rawNames, parts.descriptors.MessageNames, method,
                 parts.descriptors.Lines, parts.descriptors.Tics));
  // Every block freed here is taken again by the result below: on a table of
  // classic size fresh memory costs more in page faults than filling it does.
  raw = Eigen::MatrixXd();
  Eigen::MatrixXd z = std::move(pre->data);
  pre->data = Eigen::MatrixXd();
  const int n = static_cast<int>(z.cols());
  progress.Check(ProgressStage::Decomposition, 0.0);
  SymmetricEigen eig = options.Decompose.solver == Decomposition::Solver::Classic
                           ? ClassicCovarianceEigen(z)
                           : PreciseCovarianceEigen(z);
  progress.Check(ProgressStage::Decomposition, 0.5);

  long double total = 0;  // the trace of the covariance: the variance shared out
  for (int v = 0; v < n; ++v)
    total += static_cast<long double>(z.col(v).squaredNorm()) / s;
  const std::vector<int> kept = pre->keptColumns;
  parts.pre = std::move(pre);
  parts.eigenvalues = eig.values;
  parts.vectors = &eig.vectors;
  parts.totalVariance = total;
  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result = AssembleFactorModel(std::move(parts));

  for (int v = 1; options.KeepData && v <= n; ++v) {
    if (v % 64 == 0) progress.Check(ProgressStage::Decomposition, 0.5 + 0.5 * v / n);
    const int column = kept[static_cast<std::size_t>(v - 1)];
    for (int j = 1; j <= s; ++j) {
      r.Values[v][j] = source.Value(j - 1, column);
      r.ScaledData[v][j] = z(j - 1, v - 1);
    }
  }
  for (int j = 1; j <= s; ++j)
    r.SampleSquares[j] = z.row(j - 1).squaredNorm();
  z = Eigen::MatrixXd();
  for (int f = 1; f <= r.StoredFactors; ++f)
    for (int j = 1; j <= s; ++j)
      r.Scores[f][j] = eig.scores(j - 1, f - 1);
  return out;
}

}  // namespace vantor
