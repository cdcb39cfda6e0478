#include "analysis/compute/large_pca.h"

#include "analysis/compute/number_text.h"

#include <cblas.h>

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/compute/preprocess.h"
#include "analysis/compute/sample_reference.h"
#include "numeric/blas_threads.h"
#include "numeric/eigen_precise.h"

namespace vantor {

namespace {

// Samples per block of the scaled table: 2048 x 500 variables is 8 MB, small
// beside the table, large enough for the BLAS kernels to run at full speed.
constexpr int kBlockRows = 2048;

// The variables kept and how each is centred and scaled.
struct Columns {
  std::vector<int> kept;  // 1-based variables of the data set
  std::vector<double> means, sds, scales;
  std::vector<DroppedVariable> dropped;
  long double total = 0;  // the trace of the covariance of the scaled table
};

// The rules of Preprocess for a method without normalisation or transform,
// column by column from the data set.
Columns Statistics(const DataSet& data, const Method& method, const Progress& progress) {
  const int n = data.NumSamples;
  const int p = data.NumVars;
  Columns c;
  for (int v = 1; v <= p; ++v) {
    if (v % 64 == 0) progress.Check(ProgressStage::Statistics, 0.5 * v / p);
    const double* x = data.Values[v].data() + 1;
    for (int j = 0; j < n; ++j)
      if (!std::isfinite(x[j]))
        throw PreprocessError("Input data: " + SampleReference(data, j + 1) + ", variable \"" +
                              data.VarNames[v] + "\" is not a finite number");
    double mean = n > 0 ? x[0] : 0, sd = 0;
    // A constant column gets an S.D. of exactly 0, as Preprocess gives it.
    if (!std::all_of(x, x + n, [&](double value) { return value == x[0]; })) {
      double sum = 0;
      for (int j = 0; j < n; ++j)
        sum += x[j];
      mean = sum / n;
      double squares = 0;
      for (int j = 0; j < n; ++j)
        squares += (x[j] - mean) * (x[j] - mean);
      sd = std::sqrt(squares / n);
    }
    if (method.sdLimit ? sd < *method.sdLimit : sd == 0) {
      c.dropped.push_back({data.VarNames[v], sd == 0 ? "S.D. 0 (constant)"
                                                     : "S.D. " + ShortestText(sd) + " below " +
                                                           ShortestText(*method.sdLimit)});
      continue;
    }
    if (method.scaling == Method::Scaling::Unit && sd == 0) {
      c.dropped.push_back({data.VarNames[v], "S.D. 0 (constant): the scaling divides by it"});
      continue;
    }
    const double scale = method.scaling == Method::Scaling::Unit ? sd : 1.0;
    c.kept.push_back(v);
    c.means.push_back(mean);
    c.sds.push_back(sd);
    c.scales.push_back(scale);
    long double squares = 0;
    for (int j = 0; j < n; ++j) {
      const double z = (x[j] - mean) / scale;
      squares += static_cast<long double>(z) * z;
    }
    if (n > 0) c.total += squares / n;
  }
  return c;
}

// Samples first .. first + rows - 1 (0-based) of the scaled table, samples in rows.
void ScaledBlock(const DataSet& data, const Columns& c, int first, int rows, Eigen::MatrixXd& z) {
  const int q = static_cast<int>(c.kept.size());
  z.resize(rows, q);
  for (int col = 0; col < q; ++col) {
    const double* x = data.Values[c.kept[col]].data() + 1 + first;
    const double mean = c.means[col], scale = c.scales[col];
    double* out = z.col(col).data();
    for (int i = 0; i < rows; ++i)
      out[i] = (x[i] - mean) / scale;
  }
}

// p <= n: the covariance summed over blocks of samples and solved by dsyevd; the
// scaled table is never whole in memory. No scores: ScoresInBlocks.
SymmetricEigen CovarianceInBlocks(const DataSet& data, const Columns& c, int factors,
                                  const Progress& progress) {
  const int n = data.NumSamples;
  const int q = static_cast<int>(c.kept.size());
  Eigen::MatrixXd cov = Eigen::MatrixXd::Zero(q, q);
  Eigen::MatrixXd z;
  for (int first = 0; first < n; first += kBlockRows) {
    progress.Check(ProgressStage::Statistics, 0.5 + 0.5 * first / n);
    const int rows = std::min(kBlockRows, n - first);
    ScaledBlock(data, c, first, rows, z);
    cblas_dsyrk(CblasColMajor, CblasLower, CblasTrans, q, rows, 1.0 / n, z.data(), rows, 1.0,
                cov.data(), q);
  }
  progress.Check(ProgressStage::Decomposition, 0.0);
  Eigen::VectorXd ascending;
  SolveSymmetricAscending(cov, ascending);

  SymmetricEigen eig;
  eig.values = ascending.reverse().head(factors);
  eig.vectors = cov.rowwise().reverse().leftCols(factors);
  const double threshold = static_cast<double>(q) * std::numeric_limits<double>::epsilon() *
                           std::max(eig.values(0), 0.0);
  for (int f = 0; f < factors; ++f) {
    if (std::abs(eig.values(f)) <= threshold) eig.values(f) = 0;
    if (eig.vectors(0, f) < 0) eig.vectors.col(f) = -eig.vectors.col(f);
  }
  return eig;
}

// The scores of the tall route, block by block straight into the result's
// [factor][sample] rows: no n x k matrix besides them.
void ScoresInBlocks(const DataSet& data, const Columns& c, const Eigen::MatrixXd& vectors,
                    TMatrix& scores, const Progress& progress) {
  const int n = data.NumSamples;
  const int q = static_cast<int>(c.kept.size());
  const int factors = static_cast<int>(vectors.cols());
  Eigen::MatrixXd z, block(kBlockRows, factors);
  for (int first = 0; first < n; first += kBlockRows) {
    progress.Check(ProgressStage::Decomposition, 0.5 + 0.5 * first / n);
    const int rows = std::min(kBlockRows, n - first);
    ScaledBlock(data, c, first, rows, z);
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, rows, factors, q, 1.0, z.data(), rows,
                vectors.data(), q, 0.0, block.data(), kBlockRows);
    for (int f = 0; f < factors; ++f)
      std::copy(block.col(f).data(), block.col(f).data() + rows, scores[f + 1].begin() + 1 + first);
  }
}

}  // namespace

bool LeanMethod(const Method& method) {
  return method.norm == Method::SampleNorm::None && method.transform == Method::Transform::None &&
         (method.scaling == Method::Scaling::Unit || method.scaling == Method::Scaling::Centre) &&
         method.centre;
}

PcaComputation ComputeLargePca(const DataSet& data, const Method& method, int components,
                               bool keepData, const Progress& progress) {
  if (!LeanMethod(method))
    throw std::invalid_argument("ComputeLargePca: a method with normalisation or transform");
  const int s = data.NumSamples;
  const int p = data.NumVars;
  progress.Check(ProgressStage::Statistics, 0.0);
  const Columns c = Statistics(data, method, progress);
  const int n = static_cast<int>(c.kept.size());
  int k = std::min(s, n);
  if (components > 0) k = std::min(k, components);

  SymmetricEigen eig;
  const bool tallRoute = n <= s;
  std::optional<BlasThreadsFor> threads;
  if (k > 0) {
    if (tallRoute) {
      // The covariance, its decomposition and the scores (below) of the tall route.
      const double dn = n;
      threads.emplace(static_cast<double>(s) * dn * (dn + k) + dn * dn * dn);
      eig = CovarianceInBlocks(data, c, k, progress);
    } else {
      // Few samples: the scaled table is small beside the p x p covariance.
      Eigen::MatrixXd z;
      ScaledBlock(data, c, 0, s, z);
      progress.Check(ProgressStage::Decomposition, 0.0);
      eig = PreciseCovarianceEigen(z, k);
    }
  }
  progress.Check(ProgressStage::Decomposition, tallRoute ? 0.4 : 1.0);

  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result;
  const int rows = keepData ? n : k;
  r.NumSamples = s;
  r.NumVars = n;
  r.NumFactors = k;
  r.StoredFactors = rows;
  r.NormaliseSD = true;
  SizeStrVector(r.VarNames, n);
  SizeStrVector(r.FactorNames, n);
  SizeVector(r.Means, n);
  SizeVector(r.StdDevs, n);
  SizeVector(r.Eigenvalues, n);
  SizeMatrix(r.Scores, rows, s);
  SizeMatrix(r.Eigenvectors, rows, n);
  SizeMatrix(r.EigenvectorsSD, rows, n);
  if (keepData) {
    SizeMatrix(r.Values, n, s);
    SizeMatrix(r.ScaledData, n, s);
  }
  r.FileNames = FirstSamples(data.FileNames, s);
  r.Ions = FirstSamples(data.Ions, s);
  r.Samples = FirstSamples(data.Samples, s);
  r.Comments = FirstSamples(data.Comments, s);
  r.DescriptorColumns = FirstSamples(data.DescriptorColumns, s);
  for (int v = 1; v <= n; ++v) {
    const int column = c.kept[v - 1];
    r.VarNames[v] = data.VarNames[column];
    r.FactorNames[v] = "F" + std::to_string(v);
    r.Means[v] = c.means[v - 1];
    r.StdDevs[v] = c.sds[v - 1];
    if (keepData) {
      if (v % 64 == 0) progress.Check(ProgressStage::Decomposition, tallRoute ? 0.4 : 1.0);
      for (int j = 1; j <= s; ++j) {
        r.Values[v][j] = data.Values[column][j];
        r.ScaledData[v][j] = (data.Values[column][j] - c.means[v - 1]) / c.scales[v - 1];
      }
    }
  }
  r.TotalVariance = static_cast<double>(c.total);
  for (int f = 1; f <= k; ++f) {
    r.Eigenvalues[f] = eig.values(f - 1);
    for (int v = 1; v <= n; ++v) {
      r.Eigenvectors[f][v] = eig.vectors(v - 1, f - 1);
      r.EigenvectorsSD[f][v] = eig.vectors(v - 1, f - 1) * c.sds[v - 1];
    }
    if (!tallRoute) {
      for (int j = 1; j <= s; ++j)
        r.Scores[f][j] = eig.scores(j - 1, f - 1);
    }
  }
  if (tallRoute && k > 0) {
    progress.Check(ProgressStage::Decomposition, 0.5);
    ScoresInBlocks(data, c, eig.vectors, r.Scores, progress);
  }

  if (!c.dropped.empty()) {
    DroppedVariables dropped{"the method's variable filter", {}};
    for (const DroppedVariable& d : c.dropped)
      dropped.Names.push_back(d.name);
    r.Dropped.push_back(std::move(dropped));
  }
  auto pre = std::make_shared<Preprocessed>();
  pre->method = method;
  pre->sampleDivisors = Eigen::VectorXd::Ones(s);
  pre->means.resize(n);
  pre->sds.resize(n);
  pre->centres.resize(n);
  pre->scales.resize(n);
  for (int v = 0; v < n; ++v) {
    pre->names.push_back(data.VarNames[c.kept[v]]);
    pre->keptColumns.push_back(c.kept[v] - 1);
    pre->means(v) = c.means[v];
    pre->sds(v) = c.sds[v];
    pre->centres(v) = c.means[v];
    pre->scales(v) = c.scales[v];
  }
  pre->dropped = c.dropped;
  r.DecomposedMatrix = method.scaling == Method::Scaling::Unit ? "correlation" : "covariance";
  r.Preprocessing = std::move(pre);
  r.RawNames.assign(data.VarNames.begin() + 1, data.VarNames.begin() + 1 + p);
  r.MethodLines = DescribeMethod(method, Decomposition{Decomposition::Solver::Precise});
  r.MethodLines.push_back(std::string("Program version\t") + VANTOR_VERSION);
  return out;
}

}  // namespace vantor
