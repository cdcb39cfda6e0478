// The block route: the table read in blocks of samples, never whole.

#include <cblas.h>

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/compute/column_moments.h"
#include "analysis/compute/column_rule.h"
#include "analysis/compute/factor_assembly.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/preprocess.h"
#include "analysis/compute/row_steps.h"
#include "numeric/blas_threads.h"
#include "numeric/eigen_precise.h"

namespace vantor {
namespace {

// One pass over the source: the row steps of each block, handed to `use` with
// the block's first sample.
class Passes {
 public:
  Passes(const SampleSource& source, const SampleDescriptors& d, const Method& method,
         const PipelineTuning& tuning)
      : source_(source),
        d_(d),
        method_(method),
        names_(source.VariableNames()),
        normColumns_(NormColumns(method, names_)),
        blockRows_(std::max(1, tuning.blockRows)) {}

  const std::vector<int>& NormColumnsUsed() const { return normColumns_; }

  // use(first, raw, V, divisors); the raw values are kept beside V only when
  // `keepRaw` (otherwise the steps are applied to the block as read). The
  // blocks' storage is reused from one to the next.
  template <class Use>
  void Run(const Progress& progress, ProgressStage stage, double from, double to, bool keepRaw,
           Use&& use) {
    const int n = source_.Samples();
    Eigen::VectorXd divisors;
    for (int first = 0; first < n; first += blockRows_) {
      progress.Check(stage, from + (to - from) * first / n);
      const int rows = std::min(blockRows_, n - first);
      source_.Read(first, rows, raw_);
      const SampleRefs refs{d_.MessageNames, d_.Lines, first, &d_.Tics};
      if (keepRaw) {
        v_ = raw_;
        ApplyRowStepsInPlace(v_, names_, refs, method_, normColumns_, divisors);
        use(first, raw_, v_, divisors);
      } else {
        ApplyRowStepsInPlace(raw_, names_, refs, method_, normColumns_, divisors);
        use(first, raw_, raw_, divisors);
      }
    }
  }

 private:
  const SampleSource& source_;
  const SampleDescriptors& d_;
  const Method& method_;
  const std::vector<std::string>& names_;
  std::vector<int> normColumns_;
  int blockRows_;
  Eigen::MatrixXd raw_, v_;
};

// The kept columns of V, weighted as Poisson scaling weighs them.
Eigen::MatrixXd PoissonWeighted(const Eigen::MatrixXd& v, const Preprocessed& pre,
                                const Eigen::VectorXd& rowMeans) {
  const Eigen::Index q = static_cast<Eigen::Index>(pre.keptColumns.size());
  Eigen::MatrixXd w(v.rows(), q);
  for (Eigen::Index j = 0; j < q; ++j)
    for (Eigen::Index i = 0; i < v.rows(); ++i)
      w(i, j) = v(i, pre.keptColumns[j]) / std::sqrt(rowMeans(i) * pre.poissonColumnMeans(j));
  return w;
}

}  // namespace

PcaComputation RunBlockRoute(const SampleSource& source, const Method& method,
                             const PcaOptions& options, const Progress& progress) {
  const int s = source.Samples();
  const std::vector<std::string>& names = source.VariableNames();
  CheckMethod(method);
  CheckTableSize(s, static_cast<int>(names.size()));
  // The messages' names and lines stay here for the last pass; the result takes
  // the descriptors.
  SampleDescriptors d = source.Descriptors();
  FactorParts parts(options, s);
  parts.descriptors.FileNames = std::move(d.FileNames);
  parts.descriptors.Ions = std::move(d.Ions);
  parts.descriptors.Samples = std::move(d.Samples);
  parts.descriptors.Comments = std::move(d.Comments);
  parts.descriptors.Columns = std::move(d.Columns);
  parts.rawNames = names;
  const bool poisson = method.scaling == Method::Scaling::Poisson;
  Passes passes(source, d, method, options.Tuning);
  // The cross-products of the first pass are most of the work: the cores are
  // given to BLAS from there on, as for any work of this size.
  const double dp = static_cast<double>(names.size());
  const BlasThreadsFor threads(static_cast<double>(s) * dp * (2 * dp) + dp * dp * dp);

  auto pre = std::make_shared<Preprocessed>();
  pre->method = method;
  pre->normColumns = passes.NormColumnsUsed();
  pre->sampleDivisors.resize(s);
  // Pass 1: the statistics of the values after the row steps; with the
  // cross-products unless Poisson's weights, which need the kept columns'
  // means first, change the values they are taken of.
  ColumnMoments moments, block;
  Eigen::MatrixXd centred;
  passes.Run(progress, ProgressStage::Statistics, 0.0, poisson ? 0.5 : 1.0, false,
             [&](int first, const Eigen::MatrixXd&, const Eigen::MatrixXd& v,
                 const Eigen::VectorXd& divisors) {
               pre->sampleDivisors.segment(first, v.rows()) = divisors;
               ColumnMoments::Into(v, !poisson, block, centred);
               moments.Merge(block);
             });
  ColumnChoice choice = ChooseColumns(moments, names, method);
  pre->keptColumns = std::move(choice.kept);
  pre->names = std::move(choice.names);
  pre->means = std::move(choice.means);
  pre->sds = std::move(choice.sds);
  pre->centres = std::move(choice.centres);
  pre->scales = std::move(choice.scales);
  pre->dropped = std::move(choice.dropped);
  const std::vector<int>& kept = pre->keptColumns;
  const Eigen::Index q = static_cast<Eigen::Index>(kept.size());

  // The covariance of the scaled table, q x q.
  Eigen::MatrixXd covariance(q, q);
  if (poisson) {
    pre->poissonColumnMeans = pre->means;
    pre->poissonRowMeans.resize(s);
    ColumnMoments weighted;
    passes.Run(
        progress, ProgressStage::Statistics, 0.5, 1.0, false,
        [&](int first, const Eigen::MatrixXd&, const Eigen::MatrixXd& v, const Eigen::VectorXd&) {
          const SampleRefs refs{d.MessageNames, d.Lines, first, &d.Tics};
          const Eigen::VectorXd rowMeans = PoissonRowMeans(v, kept, refs);
          pre->poissonRowMeans.segment(first, v.rows()) = rowMeans;
          ColumnMoments::Into(PoissonWeighted(v, *pre, rowMeans), true, block, centred);
          weighted.Merge(block);
        });
    if (method.centre) {
      pre->centres = weighted.mean;
    } else {
      // The uncentred cross-products: adding back n m m' takes no digits from
      // the centred ones, all terms being of one sign on the diagonal.
      weighted.cross.noalias() +=
          (weighted.mean * static_cast<double>(s)) * weighted.mean.transpose();
    }
    covariance = weighted.cross / static_cast<double>(s);
  } else {
    const double n = static_cast<double>(s);
    for (Eigen::Index b = 0; b < q; ++b)
      for (Eigen::Index a = 0; a < q; ++a) {
        double cross = moments.cross(kept[a], kept[b]);
        if (!method.centre) cross += n * pre->means(a) * pre->means(b);
        covariance(a, b) = cross / n / (pre->scales(a) * pre->scales(b));
      }
  }
  moments = ColumnMoments();
  block = ColumnMoments();
  centred = Eigen::MatrixXd();
  long double total = 0;
  for (Eigen::Index a = 0; a < q; ++a)
    total += covariance(a, a);

  progress.Check(ProgressStage::Decomposition, 0.0);
  const int k = static_cast<int>(q);  // q <= s on this route
  const int stored = StoredFactorCount(k, options.Components);
  SymmetricEigen eig = options.Decompose.solver == Decomposition::Solver::Classic
                           ? ClassicCovarianceMatrixEigen(covariance)
                           : CovarianceMatrixEigen(covariance);
  covariance = Eigen::MatrixXd();
  progress.Check(ProgressStage::Decomposition, 0.4);

  parts.eigenvalues = eig.values;
  parts.vectors = &eig.vectors;
  parts.totalVariance = total;
  parts.pre = pre;
  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result = AssembleFactorModel(std::move(parts));

  // The last pass: each block scaled again and projected, straight into the
  // result's [factor][sample] rows; no n x k matrix besides them.
  const Eigen::MatrixXd vectors = eig.vectors.leftCols(stored);
  eig = SymmetricEigen();
  Eigen::MatrixXd z, t;
  passes.Run(
      progress, ProgressStage::Decomposition, 0.5, 1.0, options.KeepData,
      [&](int first, const Eigen::MatrixXd& raw, const Eigen::MatrixXd& v, const Eigen::VectorXd&) {
        const Eigen::Index rows = v.rows();
        if (poisson) {
          z = PoissonWeighted(v, *pre, pre->poissonRowMeans.segment(first, rows));
          z.rowwise() -= pre->centres.transpose();
        } else {
          z.resize(rows, q);
          for (Eigen::Index a = 0; a < q; ++a)
            z.col(a) = (v.col(kept[a]).array() - pre->centres(a)) / pre->scales(a);
        }
        t.resize(rows, stored);
        if (stored > 0)
          cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, static_cast<int>(rows), stored,
                      static_cast<int>(q), 1.0, z.data(), static_cast<int>(rows), vectors.data(),
                      static_cast<int>(q), 0.0, t.data(), static_cast<int>(rows));
        for (int f = 0; f < stored; ++f)
          std::copy(t.col(f).data(), t.col(f).data() + rows, r.Scores[f + 1].begin() + 1 + first);
        const Eigen::VectorXd squares = z.array().square().rowwise().sum();
        for (Eigen::Index i = 0; i < rows; ++i)
          r.SampleSquares[first + i + 1] = squares(i);
        if (options.KeepData)
          for (Eigen::Index a = 0; a < q; ++a)
            for (Eigen::Index i = 0; i < rows; ++i) {
              r.Values[a + 1][first + i + 1] = raw(i, kept[a]);
              r.ScaledData[a + 1][first + i + 1] = z(i, a);
            }
      });
  return out;
}

}  // namespace vantor
