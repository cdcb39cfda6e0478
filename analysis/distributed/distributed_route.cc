#include "analysis/distributed/distributed_route.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/factor_assembly.h"
#include "analysis/compute/preprocess.h"
#include "analysis/distributed/moments_reduce.h"
#include "numeric/blas_threads.h"
#include "numeric/errors.h"

namespace vantor {

SampleRange ShareOf(int samples, int rank, int ranks) {
  const auto at = [&](int r) {
    return static_cast<int>(static_cast<long long>(samples) * r / ranks);
  };
  return SampleRange{at(rank), at(rank + 1)};
}

namespace {

// A rank's scored samples, held until they are gathered: per factor, then the
// squared norms, column by column of one rows x (factors + 1) matrix.
class RowsSink final : public ScoreSink {
 public:
  RowsSink(SampleRange range, int factors) : range_(range), rows_(range.Count(), factors + 1) {}
  void Take(const ScoredBlock& b) override {
    const Eigen::Index at = b.first - range_.first, rows = b.Rows();
    rows_.block(at, 0, rows, b.scores->cols()) = *b.scores;
    rows_.col(rows_.cols() - 1).segment(at, rows) = *b.squares;
  }
  Eigen::MatrixXd& Rows() { return rows_; }

 private:
  SampleRange range_;
  Eigen::MatrixXd rows_;
};

// Rank 0's loadings and final centres (Poisson's are the weighted means of the
// further pass) on every rank; the other ranks' column decisions, made from
// the same merged moments, must keep the same variables.
void BroadcastModel(const RankGroup& group, StreamModel& model,
                    const std::shared_ptr<Preprocessed>& pre) {
  long long shape[2] = {model.loadings.rows(), model.loadings.cols()};
  MPI_Bcast(shape, 2, MPI_LONG_LONG, 0, group.Comm());
  if (!group.Leader()) {
    if (shape[0] != static_cast<long long>(pre->keptColumns.size()))
      throw std::logic_error("Distributed: rank " + std::to_string(group.Rank()) + " kept " +
                             std::to_string(pre->keptColumns.size()) + " variables, rank 0 " +
                             std::to_string(shape[0]));
    model.loadings.resize(shape[0], shape[1]);
    model.columns = pre;
  }
  MPI_Bcast(model.loadings.data(), static_cast<int>(model.loadings.size()), MPI_DOUBLE, 0,
            group.Comm());
  Eigen::VectorXd& centres = model.columns->centres;
  MPI_Bcast(centres.data(), static_cast<int>(centres.size()), MPI_DOUBLE, 0, group.Comm());
}

// Each rank's `mine` (its range's rows) into rank 0's `all` (every sample's
// rows), in rank order: column by column, each a contiguous run on both sides,
// so nothing is copied on the way and each message counts at most n numbers.
void GatherRows(const RankGroup& group, int samples, const Eigen::MatrixXd& mine,
                Eigen::MatrixXd& all) {
  std::vector<int> counts, offsets;
  if (group.Leader()) {
    all.resize(samples, mine.cols());
    for (int r = 0; r < group.Size(); ++r) {
      const SampleRange range = ShareOf(samples, r, group.Size());
      counts.push_back(range.Count());
      offsets.push_back(range.first);
    }
  }
  for (Eigen::Index c = 0; c < mine.cols(); ++c)
    MPI_Gatherv(mine.col(c).data(), static_cast<int>(mine.rows()), MPI_DOUBLE,
                group.Leader() ? all.col(c).data() : nullptr, counts.data(), offsets.data(),
                MPI_DOUBLE, 0, group.Comm());
}

}  // namespace

PcaComputation RunDistributedRoute(RankGroup& group, SampleSource& source, const Method& method,
                                   const PcaOptions& options, const Progress& progress) {
  const int s = source.Samples();
  const std::vector<std::string>& names = source.VariableNames();
  const SampleRange mine = ShareOf(s, group.Rank(), group.Size());
  const bool poisson = NeedsPoissonPass(method);
  SampleDescriptors d;
  std::unique_ptr<PassInput> input;
  ColumnMoments moments;
  Eigen::VectorXd perSample(s);  // each sample's divisor, then Poisson's row means
  Eigen::MatrixXd divisorsMine, rowMeansMine;
  const double dp = static_cast<double>(names.size());
  const BlasThreadsFor threads(static_cast<double>(mine.Count()) * dp * (2 * dp) + dp * dp * dp);

  group.Step([&] {
    CheckMethod(method);
    CheckTableSize(s, static_cast<int>(names.size()));
    // The moments travel as one record of 3 + 4 p + p^2 doubles, which MPI
    // counts in an int.
    const long long p = static_cast<long long>(names.size());
    if (3 + 4 * p + p * p > std::numeric_limits<int>::max())
      throw EInvalidSetting("--distributed: the statistics of " + std::to_string(p) +
                            " variables are more numbers than one MPI message carries (" +
                            std::to_string(std::numeric_limits<int>::max()) + ")");
    input = std::make_unique<PassInput>(source, method, options.Tuning.blockRows);
    moments = MomentsPass(*input, mine, !poisson, progress,
                          {ProgressStage::Statistics, 0.0, poisson ? 0.5 : 1.0}, &perSample);
    divisorsMine = perSample.segment(mine.first, mine.Count());
  });
  moments = AllreduceMoments(moments, group.Comm());
  std::shared_ptr<Preprocessed> pre;
  group.Step([&] {
    pre = DecideColumns(moments, *input);
    if (poisson) {
      moments = PoissonMomentsPass(*input, *pre, mine, progress,
                                   {ProgressStage::Statistics, 0.5, 1.0}, &perSample);
      rowMeansMine = perSample.segment(mine.first, mine.Count());
    }
  });
  if (poisson) moments = AllreduceMoments(moments, group.Comm());

  StreamModel model;
  group.Step([&] {
    progress.Check(ProgressStage::Decomposition, 0.0);
    if (group.Leader()) model = DecomposeMoments(pre, moments, options);
    moments = ColumnMoments();
  });
  BroadcastModel(group, model, pre);
  RowsSink sink(mine, static_cast<int>(model.loadings.cols()));
  group.Step([&] {
    progress.Check(ProgressStage::Decomposition, 0.4);
    ScorePass(*input, model, mine, sink, progress, {ProgressStage::Decomposition, 0.5, 0.9});
    // Rank 0's result holds every sample's descriptors, as the in-memory run's.
    if (group.Leader()) d = source.Descriptors();
  });

  Eigen::MatrixXd rows, divisors, rowMeans;
  GatherRows(group, s, sink.Rows(), rows);
  GatherRows(group, s, divisorsMine, divisors);
  if (poisson) GatherRows(group, s, rowMeansMine, rowMeans);
  group.EndCollectives();
  if (!group.Leader()) return PcaComputation{};

  pre = model.columns;
  pre->sampleDivisors = divisors.col(0);
  if (poisson) pre->poissonRowMeans = rowMeans.col(0);
  FactorParts parts(options, s);
  parts.TakeDescriptors(d);
  parts.rawNames = names;
  parts.eigenvalues = model.eigenvalues;
  parts.vectors = &model.loadings;
  parts.totalVariance = model.totalVariance;
  parts.pre = pre;
  parts.keepData = false;
  PcaComputation out;
  out.Outcome = PcaOutcome::Converged;
  PcaResult& r = out.Result = AssembleFactorModel(std::move(parts));
  const Eigen::Index stored = model.loadings.cols();
  for (Eigen::Index f = 0; f < stored; ++f)
    std::copy(rows.col(f).data(), rows.col(f).data() + s, r.Scores[f + 1].begin() + 1);
  std::copy(rows.col(stored).data(), rows.col(stored).data() + s, r.SampleSquares.begin() + 1);
  return out;
}

}  // namespace vantor
