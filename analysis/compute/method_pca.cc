#include "analysis/compute/method_pca.h"

#include <Eigen/Core>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/compute/preprocess.h"
#include "analysis/compute/sample_reference.h"
#include "numeric/eigen_precise.h"

namespace vantor {

PcaComputation ComputeMethodPca(const DataSet& data, const Method& method,
                                const Decomposition& decomposition, const Progress& progress) {
  const int s = data.NumSamples;
  progress.Check(ProgressStage::Statistics, 0.0);
  // A tabbed read makes room for TabbedVarCapacity variables; the room beyond
  // the header's names holds no name and no value. It is no variable of the
  // data: a total is the same without it, and a saved model could not name it.
  std::vector<int> columns;
  for (int v = 1; v <= data.NumVars; ++v) {
    bool room = data.VarNames[v].empty();
    for (int j = 1; room && j <= s; ++j)
      room = data.Values[v][j] == 0;
    if (!room) columns.push_back(v);
  }
  const int p = static_cast<int>(columns.size());
  Eigen::MatrixXd raw(s, p);
  std::vector<std::string> names(static_cast<std::size_t>(p));
  std::vector<std::string> sampleNames(static_cast<std::size_t>(s));
  for (int c = 0; c < p; ++c) {
    const int v = columns[static_cast<std::size_t>(c)];
    names[c] = data.VarNames[v];
    for (int j = 1; j <= s; ++j)
      raw(j - 1, c) = data.Values[v][j];
  }
  for (int j = 1; j <= s; ++j)
    sampleNames[j - 1] = SampleNameOf(data, j);
  progress.Check(ProgressStage::Statistics, 0.5);

  Preprocessed pre = Preprocess(raw, names, sampleNames, method, SampleLinesOf(data));
  // Every block freed here is taken again by the result below: on a table of
  // classic size fresh memory costs more in page faults than filling it does.
  raw = Eigen::MatrixXd();
  const Eigen::MatrixXd& z = pre.data;
  const int n = static_cast<int>(z.cols());
  progress.Check(ProgressStage::Decomposition, 0.0);
  SymmetricEigen eig;
  if (n > 0 && s > 0) {
    eig = decomposition.solver == Decomposition::Solver::Classic ? ClassicCovarianceEigen(z)
                                                                 : PreciseCovarianceEigen(z);
  }
  progress.Check(ProgressStage::Decomposition, 0.5);
  const int k = static_cast<int>(eig.values.size());

  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result;
  r.NumSamples = s;
  r.NumVars = n;
  r.NumFactors = k;
  r.NormaliseSD = true;  // the scores are those the eigenvalues describe
  SizeStrVector(r.VarNames, n);
  SizeStrVector(r.FactorNames, n);
  SizeVector(r.Means, n);
  SizeVector(r.StdDevs, n);
  SizeVector(r.Eigenvalues, n);
  r.FileNames = FirstSamples(data.FileNames, s);
  r.Ions = FirstSamples(data.Ions, s);
  r.Samples = FirstSamples(data.Samples, s);
  r.Comments = FirstSamples(data.Comments, s);
  r.DescriptorColumns = FirstSamples(data.DescriptorColumns, s);

  long double total = 0;  // the trace of the covariance: the variance shared out
  SizeMatrix(r.Values, n, s);
  SizeMatrix(r.ScaledData, n, s);
  for (int v = 1; v <= n; ++v) {
    if (v % 64 == 0) progress.Check(ProgressStage::Decomposition, 0.5 + 0.5 * v / n);
    const TVector& input = data.Values[columns[static_cast<std::size_t>(pre.keptColumns[v - 1])]];
    r.VarNames[v] = pre.names[v - 1];
    r.FactorNames[v] = "F" + std::to_string(v);
    r.Means[v] = pre.means(v - 1);
    r.StdDevs[v] = pre.sds(v - 1);
    for (int j = 1; j <= s; ++j) {
      r.Values[v][j] = input[j];
      r.ScaledData[v][j] = z(j - 1, v - 1);
    }
    if (s > 0) total += static_cast<long double>(z.col(v - 1).squaredNorm()) / s;
  }
  r.TotalVariance = static_cast<double>(total);
  // The result holds the scaled data now; the preprocessing it keeps for saved
  // models and views needs only its parameters.
  pre.data = Eigen::MatrixXd();
  SizeMatrix(r.Scores, n, s);
  for (int f = 1; f <= k; ++f)
    for (int j = 1; j <= s; ++j)
      r.Scores[f][j] = eig.scores(j - 1, f - 1);
  eig.scores = Eigen::MatrixXd();
  SizeMatrix(r.Eigenvectors, n, n);
  SizeMatrix(r.EigenvectorsSD, n, n);
  for (int f = 1; f <= k; ++f) {
    r.Eigenvalues[f] = eig.values(f - 1);
    for (int v = 1; v <= n; ++v) {
      r.Eigenvectors[f][v] = eig.vectors(v - 1, f - 1);
      r.EigenvectorsSD[f][v] = eig.vectors(v - 1, f - 1) * pre.sds(v - 1);
    }
  }

  if (!pre.dropped.empty()) {
    DroppedVariables dropped{"the method's variable filter", {}};
    for (const DroppedVariable& d : pre.dropped)
      dropped.Names.push_back(d.name);
    r.Dropped.push_back(std::move(dropped));
  }
  r.DecomposedMatrix = method.scaling == Method::Scaling::Unit ? "correlation" : "covariance";
  r.Preprocessing = std::make_shared<const Preprocessed>(std::move(pre));
  r.RawNames = std::move(names);
  r.Decompose = decomposition;
  r.MethodLines = DescribeMethod(method, decomposition);
  r.MethodLines.push_back(std::string("Program version\t") + VANTOR_VERSION);
  return out;
}

}  // namespace vantor
