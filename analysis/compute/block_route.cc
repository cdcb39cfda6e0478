// The block route: the table read in blocks of samples, never whole, through
// the steps of streaming.h over the whole source.

#include <algorithm>
#include <memory>

#include "analysis/compute/factor_assembly.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/streaming.h"
#include "numeric/blas_threads.h"

namespace vantor {
namespace {

// The last pass's rows, straight into the result's [factor][sample] rows; no
// n x k matrix besides them.
class ResultSink final : public ScoreSink {
 public:
  ResultSink(PcaResult& result, const Preprocessed& pre, bool keepData)
      : r_(result), kept_(pre.keptColumns), keepData_(keepData) {}
  void Take(const ScoredBlock& b) override {
    const Eigen::Index rows = b.Rows();
    const Eigen::MatrixXd& t = *b.scores;
    for (Eigen::Index f = 0; f < t.cols(); ++f)
      std::copy(t.col(f).data(), t.col(f).data() + rows, r_.Scores[f + 1].begin() + 1 + b.first);
    for (Eigen::Index i = 0; i < rows; ++i)
      r_.SampleSquares[b.first + i + 1] = (*b.squares)(i);
    if (!keepData_) return;
    const Eigen::Index q = static_cast<Eigen::Index>(kept_.size());
    for (Eigen::Index a = 0; a < q; ++a)
      for (Eigen::Index i = 0; i < rows; ++i) {
        r_.Values[a + 1][b.first + i + 1] = (*b.raw)(i, kept_[a]);
        r_.ScaledData[a + 1][b.first + i + 1] = (*b.scaled)(i, a);
      }
  }

 private:
  PcaResult& r_;
  const std::vector<int>& kept_;
  bool keepData_;
};

}  // namespace

PcaComputation RunBlockRoute(const SampleSource& source, const Method& method,
                             const PcaOptions& options, const Progress& progress) {
  const int s = source.Samples();
  const std::vector<std::string>& names = source.VariableNames();
  CheckMethod(method);
  CheckTableSize(s, static_cast<int>(names.size()));
  // The result holds every sample's descriptors; the passes read each block's
  // own with its values.
  SampleDescriptors d = source.Descriptors();
  FactorParts parts(options, s);
  parts.TakeDescriptors(d);
  parts.rawNames = names;
  const bool poisson = NeedsPoissonPass(method);
  const PassInput input(source, method, options.Tuning.blockRows);
  const SampleRange all{0, s};
  // The cross-products of the first pass are most of the work: the cores are
  // given to BLAS from there on, as for any work of this size.
  const double dp = static_cast<double>(names.size());
  const BlasThreadsFor threads(static_cast<double>(s) * dp * (2 * dp) + dp * dp * dp);

  // Pass 1: the statistics of the values after the row steps; with the
  // cross-products unless Poisson's weights, which need the kept columns'
  // means first, change the values they are taken of.
  Eigen::VectorXd divisors(s);
  ColumnMoments moments =
      MomentsPass(input, all, !poisson, progress,
                  {ProgressStage::Statistics, 0.0, poisson ? 0.5 : 1.0}, &divisors);
  std::shared_ptr<Preprocessed> pre = DecideColumns(moments, input);
  pre->sampleDivisors = std::move(divisors);
  if (poisson) {
    pre->poissonRowMeans.resize(s);
    moments = PoissonMomentsPass(input, *pre, all, progress, {ProgressStage::Statistics, 0.5, 1.0},
                                 &pre->poissonRowMeans);
  }
  progress.Check(ProgressStage::Decomposition, 0.0);
  StreamModel model = DecomposeMoments(pre, moments, options);
  moments = ColumnMoments();
  progress.Check(ProgressStage::Decomposition, 0.4);

  parts.eigenvalues = model.eigenvalues;
  parts.vectors = &model.loadings;
  parts.totalVariance = model.totalVariance;
  parts.pre = model.columns;
  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result = AssembleFactorModel(std::move(parts));

  ResultSink sink(r, *model.columns, options.KeepData);
  ScorePass(input, model, all, sink, progress, {ProgressStage::Decomposition, 0.5, 1.0},
            options.KeepData);
  return out;
}

}  // namespace vantor
