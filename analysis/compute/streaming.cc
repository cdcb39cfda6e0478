#include "analysis/compute/streaming.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <stdexcept>

#include "analysis/compute/column_rule.h"
#include "analysis/compute/factor_assembly.h"
#include "numeric/eigen_precise.h"

namespace vantor {

namespace {

// The kept columns of V, weighted as Poisson scaling weighs them.
void PoissonWeighted(const Eigen::MatrixXd& v, const Preprocessed& pre,
                     const Eigen::Ref<const Eigen::VectorXd>& rowMeans, Eigen::MatrixXd& w) {
  const Eigen::Index q = static_cast<Eigen::Index>(pre.keptColumns.size());
  w.resize(v.rows(), q);
  for (Eigen::Index j = 0; j < q; ++j)
    for (Eigen::Index i = 0; i < v.rows(); ++i)
      w(i, j) = v(i, pre.keptColumns[j]) / std::sqrt(rowMeans(i) * pre.poissonColumnMeans(j));
}

void CheckRange(const PassInput& input, SampleRange range) {
  if (range.first < 0 || range.last < range.first || range.last > input.Source().Samples())
    throw std::invalid_argument("Streaming: samples " + std::to_string(range.first) + " to " +
                                std::to_string(range.last) + " of a source of " +
                                std::to_string(input.Source().Samples()));
}

}  // namespace

PassInput::PassInput(const SampleSource& source, const Method& method, int blockRows)
    : source_(source),
      method_(method),
      names_(source.VariableNames()),
      normColumns_(vantor::NormColumns(method, names_)),
      blockRows_(std::max(1, blockRows)) {}

SampleRefs PassInput::RefsAt(int first, const SampleDescriptors& descriptors) {
  return SampleRefs{descriptors.MessageNames, descriptors.Lines, first, &descriptors.Tics, first};
}

void PassInput::Run(SampleRange range, const Progress& progress, ProgressSpan span, bool keepRaw,
                    const BlockUse& use) const {
  CheckRange(*this, range);
  const int n = range.Count();
  if (n == 0) return;
  // The next block is read on a thread of its own while this one is used, so
  // that a source's reading (a file's parse, an image's binning) overlaps the
  // arithmetic. One read at a time, in order: a source need not be safe for
  // more. The future waits for its read when it goes, on any way out.
  const auto rowsAt = [&](int first) { return std::min(blockRows_, range.last - first); };
  Eigen::MatrixXd* reading = &raw_;
  Eigen::MatrixXd* used = &next_;
  SampleDescriptors* readingDescriptors = &rawDescriptors_;
  SampleDescriptors* usedDescriptors = &nextDescriptors_;
  source_.ReadBlock(range.first, rowsAt(range.first), *reading, *readingDescriptors);
  std::future<void> ahead;
  for (int first = range.first; first < range.last; first += blockRows_) {
    if (ahead.valid()) ahead.get();
    std::swap(reading, used);
    std::swap(readingDescriptors, usedDescriptors);
    const int following = first + blockRows_;
    if (following < range.last)
      ahead =
          std::async(std::launch::async, [this, following, reading, readingDescriptors, &rowsAt] {
            source_.ReadBlock(following, rowsAt(following), *reading, *readingDescriptors);
          });
    progress.Check(span.stage, span.from + (span.to - span.from) * (first - range.first) / n);
    const SampleRefs refs = RefsAt(first, *usedDescriptors);
    if (keepRaw) {
      v_ = *used;
      ApplyRowStepsInPlace(v_, names_, refs, method_, normColumns_, divisors_);
      use(first, *used, v_, divisors_, *usedDescriptors);
    } else {
      ApplyRowStepsInPlace(*used, names_, refs, method_, normColumns_, divisors_);
      use(first, *used, *used, divisors_, *usedDescriptors);
    }
  }
}

ColumnMoments MomentsPass(const PassInput& input, SampleRange range, bool withCross,
                          const Progress& progress, ProgressSpan span, Eigen::VectorXd* divisors) {
  ColumnMoments moments, block;
  Eigen::MatrixXd centred;
  input.Run(range, progress, span, false,
            [&](int first, const Eigen::MatrixXd&, const Eigen::MatrixXd& v,
                const Eigen::VectorXd& rowDivisors, const SampleDescriptors&) {
              if (divisors != nullptr) divisors->segment(first, v.rows()) = rowDivisors;
              ColumnMoments::Into(v, withCross, block, centred);
              moments.Merge(block);
            });
  if (moments.count == 0) {
    // An empty share still merges: the columns of no sample.
    moments.mean.setZero(input.Source().Variables());
    moments.squares = moments.mean;
    moments.min = moments.mean;
    moments.max = moments.mean;
    if (withCross) moments.cross.setZero(moments.mean.size(), moments.mean.size());
  }
  return moments;
}

bool NeedsPoissonPass(const Method& method) {
  return method.scaling == Method::Scaling::Poisson;
}

std::shared_ptr<Preprocessed> DecideColumns(const ColumnMoments& moments, const PassInput& input) {
  auto pre = std::make_shared<Preprocessed>();
  pre->method = input.MethodUsed();
  pre->normColumns = input.NormColumns();
  ColumnChoice choice = ChooseColumns(moments, input.Names(), input.MethodUsed());
  pre->keptColumns = std::move(choice.kept);
  pre->names = std::move(choice.names);
  pre->means = std::move(choice.means);
  pre->sds = std::move(choice.sds);
  pre->centres = std::move(choice.centres);
  pre->scales = std::move(choice.scales);
  pre->dropped = std::move(choice.dropped);
  if (NeedsPoissonPass(pre->method)) pre->poissonColumnMeans = pre->means;
  return pre;
}

ColumnMoments PoissonMomentsPass(const PassInput& input, const Preprocessed& columns,
                                 SampleRange range, const Progress& progress, ProgressSpan span,
                                 Eigen::VectorXd* rowMeans) {
  ColumnMoments weighted, block;
  Eigen::MatrixXd centred, w;
  input.Run(range, progress, span, false,
            [&](int first, const Eigen::MatrixXd&, const Eigen::MatrixXd& v, const Eigen::VectorXd&,
                const SampleDescriptors& d) {
              const Eigen::VectorXd means =
                  PoissonRowMeans(v, columns.keptColumns, PassInput::RefsAt(first, d));
              if (rowMeans != nullptr) rowMeans->segment(first, v.rows()) = means;
              PoissonWeighted(v, columns, means, w);
              ColumnMoments::Into(w, true, block, centred);
              weighted.Merge(block);
            });
  if (weighted.count == 0) {
    const Eigen::Index q = static_cast<Eigen::Index>(columns.keptColumns.size());
    weighted.mean.setZero(q);
    weighted.squares = weighted.mean;
    weighted.min = weighted.mean;
    weighted.max = weighted.mean;
    weighted.cross.setZero(q, q);
  }
  return weighted;
}

StreamModel DecomposeMoments(std::shared_ptr<Preprocessed> columns, const ColumnMoments& moments,
                             const PcaOptions& options) {
  Preprocessed& pre = *columns;
  const std::vector<int>& kept = pre.keptColumns;
  const Eigen::Index q = static_cast<Eigen::Index>(kept.size());
  const double n = static_cast<double>(moments.count);
  if (moments.cross.rows() != (NeedsPoissonPass(pre.method) ? q : moments.mean.size()) ||
      moments.count < 1)
    throw std::invalid_argument("Streaming: moments without the cross-products to decompose");
  // The covariance of the scaled table, q x q.
  Eigen::MatrixXd covariance(q, q);
  if (NeedsPoissonPass(pre.method)) {
    if (pre.method.centre) {
      pre.centres = moments.mean;
      covariance = moments.cross / n;
    } else {
      // The uncentred cross-products: adding back n m m' takes no digits from
      // the centred ones, all terms being of one sign on the diagonal.
      covariance = moments.cross;
      covariance.noalias() += (moments.mean * n) * moments.mean.transpose();
      covariance /= n;
    }
  } else {
    for (Eigen::Index b = 0; b < q; ++b)
      for (Eigen::Index a = 0; a < q; ++a) {
        double cross = moments.cross(kept[a], kept[b]);
        if (!pre.method.centre) cross += n * pre.means(a) * pre.means(b);
        covariance(a, b) = cross / n / (pre.scales(a) * pre.scales(b));
      }
  }
  StreamModel model;
  model.samples = moments.count;
  for (Eigen::Index a = 0; a < q; ++a)
    model.totalVariance += covariance(a, a);
  // Of a wide table (more variables than samples) as many factors as the run
  // in memory gives, min(n, q): the covariance's further eigenvalues are 0.
  const int k = static_cast<int>(std::min<long long>(q, moments.count));
  const int stored = StoredFactorCount(k, options.Components);
  SymmetricEigen eig = options.Decompose.solver == Decomposition::Solver::Classic
                           ? ClassicCovarianceMatrixEigen(covariance)
                           : CovarianceMatrixEigen(covariance);
  model.eigenvalues = eig.values.head(k);
  model.loadings = eig.vectors.leftCols(stored);
  model.columns = std::move(columns);
  return model;
}

void SetOutlierComponents(StreamModel& model, int A) {
  if (A > model.loadings.cols())
    throw std::invalid_argument("Streaming: T² and Q of " + std::to_string(A) +
                                " components with the loadings of " +
                                std::to_string(model.loadings.cols()));
  const int n = static_cast<int>(model.samples);
  model.limits = ComputeLimits(model.eigenvalues, A, n, SampleOrigin::Model);
  model.scoreVariances = ScoreVariances(model.eigenvalues, n).head(A);
  model.outlierComponents = A;
  model.outliers = true;
}

void ScorePass(const PassInput& input, const StreamModel& model, SampleRange range, ScoreSink& sink,
               const Progress& progress, ProgressSpan span, bool keepRaw) {
  const Preprocessed& pre = *model.columns;
  const std::vector<int>& kept = pre.keptColumns;
  const Eigen::Index q = static_cast<Eigen::Index>(kept.size());
  const int stored = static_cast<int>(model.loadings.cols());
  const bool poisson = NeedsPoissonPass(pre.method);
  Eigen::MatrixXd z, t, scoresA;
  Eigen::VectorXd squares, t2, qs;
  std::vector<SampleFlags> flags;
  input.Run(range, progress, span, keepRaw,
            [&](int first, const Eigen::MatrixXd& raw, const Eigen::MatrixXd& v,
                const Eigen::VectorXd&, const SampleDescriptors& d) {
              const Eigen::Index rows = v.rows();
              if (poisson) {
                // The row means again: the same sums of the same values as the
                // further pass, so the same weights.
                PoissonWeighted(v, pre, PoissonRowMeans(v, kept, PassInput::RefsAt(first, d)), z);
                z.rowwise() -= pre.centres.transpose();
              } else {
                z.resize(rows, q);
                for (Eigen::Index a = 0; a < q; ++a)
                  z.col(a) = (v.col(kept[a]).array() - pre.centres(a)) / pre.scales(a);
              }
              t.resize(rows, stored);
              if (stored > 0)
                cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, static_cast<int>(rows),
                            stored, static_cast<int>(q), 1.0, z.data(), static_cast<int>(rows),
                            model.loadings.data(), static_cast<int>(q), 0.0, t.data(),
                            static_cast<int>(rows));
              // Column by column: the same sums in the same order as row by row
              // (each row's squares added from the first column on), read along the
              // columns as they are stored.
              squares.setZero(rows);
              for (Eigen::Index a = 0; a < z.cols(); ++a)
                squares.array() += z.col(a).array().square();
              ScoredBlock block;
              block.first = first;
              block.raw = keepRaw ? &raw : nullptr;
              block.scaled = &z;
              block.scores = &t;
              block.squares = &squares;
              block.descriptors = &d;
              if (model.outliers) {
                ScoreProjectedRows(t, squares, model.scoreVariances, model.limits, scoresA, t2, qs,
                                   flags);
                block.t2 = &t2;
                block.q = &qs;
                block.flags = &flags;
              }
              sink.Take(block);
            });
}

}  // namespace vantor
