// The block route's steps run as the ranks of a run across machines would run
// them: each over its own share of the samples (one share empty), the shares'
// moments sent as flat arrays, merged, decided and decomposed once, then each
// share scored on the one model. The merged statistics and the scores, T² and
// Q handed to the sink are those of the block route over the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/compute/pipeline.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/compute/streaming.h"
#include "tests/support/sized_data_set.h"

namespace vantor {
namespace {

// 53 samples x 6 positive variables of two latent sources, large means.
DataSet Table() {
  const int n = 53, p = 6;
  std::mt19937_64 rng(3);
  std::normal_distribution<double> normal;
  DataSet d = SizedDataSet(n, p);
  for (int j = 1; j <= n; ++j) {
    const double a = normal(rng), b = normal(rng);
    d.FileNames[j] = "s" + std::to_string(j);
    for (int v = 1; v <= p; ++v)
      d.Values[v][j] =
          1e4 + std::pow(2.0, v) * (30 + (v % 3) * a + (v % 2) * b + 0.3 * normal(rng));
  }
  return d;
}

// Every row the sink is handed, by sample.
class Collected final : public ScoreSink {
 public:
  explicit Collected(int samples) : squares(samples), next_(0), scores_(samples) {}
  void Take(const ScoredBlock& b) override {
    ordered = ordered && b.first >= next_;
    next_ = b.first + static_cast<int>(b.Rows());
    for (Eigen::Index i = 0; i < b.Rows(); ++i) {
      scores_[static_cast<std::size_t>(b.first + i)] = b.scores->row(i).transpose();
      squares(b.first + i) = (*b.squares)(i);
      if (b.t2 == nullptr) continue;
      if (t2.size() == 0) t2 = q = Eigen::VectorXd::Zero(squares.size());
      t2(b.first + i) = (*b.t2)(i);
      q(b.first + i) = (*b.q)(i);
    }
  }
  double Score(int sample, int factor) const {
    return scores_[static_cast<std::size_t>(sample)](factor);
  }
  bool ordered = true;
  Eigen::VectorXd squares, t2, q;

 private:
  int next_;
  std::vector<Eigen::VectorXd> scores_;
};

ColumnMoments SentAndMerged(const std::vector<ColumnMoments>& shares) {
  ColumnMoments merged;
  for (const ColumnMoments& m : shares)
    merged.Merge(MomentsFromFlat(FlatMoments(m)));
  return merged;
}

TEST(StreamingPasses, FlatMomentsCarryEveryFigureAndRefuseAnotherShape) {
  const DataSet data = Table();
  const DataSetSource source(data);
  Eigen::MatrixXd x;
  source.Read(0, 10, x);
  for (const bool withCross : {false, true}) {
    const ColumnMoments m = ColumnMoments::Of(x, withCross);
    const ColumnMoments back = MomentsFromFlat(FlatMoments(m));
    EXPECT_EQ(back.count, m.count);
    EXPECT_EQ(back.mean, m.mean);
    EXPECT_EQ(back.squares, m.squares);
    EXPECT_EQ(back.min, m.min);
    EXPECT_EQ(back.max, m.max);
    EXPECT_EQ(back.cross, m.cross);
  }
  std::vector<double> flat = FlatMoments(ColumnMoments::Of(x, true));
  flat.pop_back();
  EXPECT_THROW(MomentsFromFlat(flat), std::invalid_argument);
  EXPECT_THROW(MomentsFromFlat({}), std::invalid_argument);
  EXPECT_THROW(MomentsFromFlat({5, 1.5, 0, 1, 1, 1, 1, 1, 1}), std::invalid_argument);
}

TEST(StreamingPasses, SharesMergedAndScoredGiveTheBlockRoutesResult) {
  const DataSet data = Table();
  const DataSetSource source(data);
  const int n = source.Samples();
  const std::vector<SampleRange> shares = {{0, 17}, {17, 17}, {17, 40}, {40, n}};
  Method unit;
  Method poisson;
  poisson.scaling = Method::Scaling::Poisson;
  Method paretoRaw;
  paretoRaw.scaling = Method::Scaling::Pareto;
  paretoRaw.norm = Method::SampleNorm::Total;
  paretoRaw.centre = false;
  for (const Method& method : {unit, poisson, paretoRaw}) {
    SCOPED_TRACE(DescribeScaling(method) + ", " + DescribeCentring(method));
    PcaOptions options;
    options.Tuning.blockRows = 5;
    const PcaResult whole = RunBlockRoute(source, method, options, {}).Result;

    const PassInput input(source, method, 5);
    const bool poissonPass = NeedsPoissonPass(method);
    std::vector<ColumnMoments> first;
    for (const SampleRange& r : shares)
      first.push_back(MomentsPass(input, r, !poissonPass, {}, {}));
    ColumnMoments merged = SentAndMerged(first);
    EXPECT_EQ(merged.count, n);
    std::shared_ptr<Preprocessed> columns = DecideColumns(merged, input);
    if (poissonPass) {
      std::vector<ColumnMoments> weighted;
      for (const SampleRange& r : shares)
        weighted.push_back(PoissonMomentsPass(input, *columns, r, {}, {}));
      merged = SentAndMerged(weighted);
    }
    StreamModel model = DecomposeMoments(columns, merged, options);
    ASSERT_EQ(model.eigenvalues.size(), whole.NumFactors);
    for (int f = 0; f < whole.NumFactors; ++f)
      EXPECT_NEAR(model.eigenvalues(f), whole.Eigenvalues[f + 1], 1e-10 * whole.Eigenvalues[1]);
    const std::optional<std::string> unavailable = OutliersUnavailable(whole);
    std::optional<OutlierReport> outliers;
    if (!unavailable) {
      outliers = ComputeOutliers(whole, std::nullopt);
      SetOutlierComponents(model, outliers->Components.count);
      EXPECT_EQ(model.limits.t2At95, outliers->Table.limits.t2At95);
    }
    Collected sink(n);
    for (const SampleRange& r : shares)
      ScorePass(input, model, r, sink, {}, {});
    EXPECT_TRUE(sink.ordered);
    double largest = 0;
    for (int j = 1; j <= n; ++j)
      largest = std::max(largest, std::abs(whole.Scores[1][j]));
    for (int f = 0; f < whole.StoredFactors; ++f) {
      // Up to the sign a decomposition may choose.
      const double sign = sink.Score(0, f) * whole.Scores[f + 1][1] < 0 ? -1 : 1;
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(sign * sink.Score(j, f), whole.Scores[f + 1][j + 1], 1e-8 * largest)
            << "F" << f + 1 << " sample " << j;
    }
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(sink.squares(j), whole.SampleSquares[j + 1], 1e-10 * whole.SampleSquares[j + 1]);
    ASSERT_EQ(sink.t2.size() > 0, outliers.has_value());
    if (!outliers) continue;
    EXPECT_TRUE(sink.t2.isApprox(outliers->Table.t2, 1e-9));
    EXPECT_LE((sink.q - outliers->Table.q).lpNorm<Eigen::Infinity>(),
              1e-9 * sink.squares.maxCoeff());
  }
}

TEST(StreamingPasses, ARangeOutsideTheSourceIsRefused) {
  const DataSet data = Table();
  const DataSetSource source(data);
  const Method method;
  const PassInput input(source, method, 8);
  EXPECT_THROW(MomentsPass(input, {0, source.Samples() + 1}, true, {}, {}), std::invalid_argument);
  EXPECT_THROW(MomentsPass(input, {5, 4}, true, {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace vantor
