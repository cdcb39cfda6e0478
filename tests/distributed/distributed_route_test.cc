// The distributed route, each rank over its share of the samples, gives rank 0
// the result of one process's pipeline on the whole table: the same kept
// variables, eigenvalues to 1e-10 of the largest, scores to 1e-8 of their
// largest (up to each factor's sign) and squared norms, for a tall table
// (block route alone) and a wide one (in-memory route alone), with several
// preprocessings; the other ranks get no result.
#include <gtest/gtest.h>
#include <mpi.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/compute/analysis_plan.h"
#include "analysis/compute/compute_pca.h"
#include "analysis/compute/sample_source.h"
#include "analysis/distributed/distributed_route.h"
#include "tests/support/sized_data_set.h"

namespace vantor {
namespace {

// n samples x p variables of three latent sources on positive counts; the
// last variable constant, so every method drops it.
DataSet Counts(int n, int p, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  DataSet d = SizedDataSet(n, p);
  for (int j = 1; j <= n; ++j) {
    const double a = normal(rng), b = normal(rng), c = normal(rng);
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v < p; ++v) {
      const double x = (v % 3 + 1) * a + (v % 2) * b + 0.5 * (v % 5) * c + 0.3 * normal(rng);
      d.Values[v][j] = (1 + v % 4) * 40 * std::max(0.5, 20 + x);
    }
    d.Values[p][j] = 7;
  }
  return d;
}

struct RouteCase {
  const char* name;
  Method method;
};

std::vector<RouteCase> Cases() {
  std::vector<RouteCase> cases(5);
  cases[0].name = "unit";
  cases[1].name = "total, pareto";
  cases[1].method.norm = Method::SampleNorm::Total;
  cases[1].method.scaling = Method::Scaling::Pareto;
  cases[2].name = "poisson";
  cases[2].method.scaling = Method::Scaling::Poisson;
  cases[3].name = "sqrt, uncentred root-mean";
  cases[3].method.transform = Method::Transform::Sqrt;
  cases[3].method.scaling = Method::Scaling::RootMean;
  cases[3].method.centre = false;
  cases[4].name = "S.D. limit, uncentred poisson";
  cases[4].method.sdLimit = 30.0;
  cases[4].method.scaling = Method::Scaling::Poisson;
  cases[4].method.centre = false;
  return cases;
}

void ExpectSameResult(const PcaResult& got, const PcaResult& want) {
  ASSERT_EQ(got.NumSamples, want.NumSamples);
  ASSERT_EQ(got.NumVars, want.NumVars);
  EXPECT_EQ(got.VarNames, want.VarNames);
  ASSERT_EQ(got.NumFactors, want.NumFactors);
  ASSERT_EQ(got.FactorRows(), want.FactorRows());
  EXPECT_EQ(got.FileNames, want.FileNames);
  const double largest = want.Eigenvalues[1];
  for (int f = 1; f <= want.NumFactors; ++f)
    EXPECT_NEAR(got.Eigenvalues[f], want.Eigenvalues[f], 1e-10 * largest) << "F" << f;
  // A factor's sign is free; one whose eigenvalue is too close to the next, or
  // is the zero of a centred wide table, has no direction of its own: those are
  // left out.
  for (int f = 1; f <= got.FactorRows(); ++f) {
    const double gap =
        std::min(f > 1 ? want.Eigenvalues[f - 1] - want.Eigenvalues[f] : largest,
                 f < want.NumFactors ? want.Eigenvalues[f] - want.Eigenvalues[f + 1] : largest);
    if (gap < 1e-6 * largest || want.Eigenvalues[f] < 1e-9 * largest) continue;
    double scale = 0, dot = 0;
    for (int j = 1; j <= want.NumSamples; ++j) {
      scale = std::max(scale, std::fabs(want.Scores[f][j]));
      dot += got.Scores[f][j] * want.Scores[f][j];
    }
    const double sign = dot < 0 ? -1.0 : 1.0;
    for (int j = 1; j <= want.NumSamples; ++j)
      ASSERT_NEAR(sign * got.Scores[f][j], want.Scores[f][j], 1e-8 * scale)
          << "F" << f << ", sample " << j;
  }
  double squares = 0;
  for (int j = 1; j <= want.NumSamples; ++j)
    squares = std::max(squares, want.SampleSquares[j]);
  for (int j = 1; j <= want.NumSamples; ++j)
    EXPECT_NEAR(got.SampleSquares[j], want.SampleSquares[j], 1e-10 * squares) << "sample " << j;
}

class DistributedRouteTest : public ::testing::Test {
 protected:
  void Compare(const DataSet& data, const PcaOptions& single) {
    int argc = 0;
    char** argv = nullptr;
    RankGroup group(argc, argv);
    for (const RouteCase& c : Cases()) {
      SCOPED_TRACE(c.name);
      PcaOptions options = single;
      options.Analysis = c.method;
      options.KeepData = false;
      const AnalysisPlan plan = Plan(options, data.NumSamples, data.NumVars);
      DataSetSource source(data);
      const PcaComputation got = RunDistributedRoute(group, source, plan.method, options, {});
      if (!group.Leader()) {
        EXPECT_EQ(got.Result.NumSamples, 0);
        continue;
      }
      const PcaComputation want = ComputePca(data, options);
      ASSERT_EQ(got.Outcome, PcaOutcome::Converged);
      ASSERT_EQ(want.Outcome, PcaOutcome::Converged);
      ExpectSameResult(got.Result, want.Result);
    }
  }
};

TEST_F(DistributedRouteTest, TallTableEqualsTheBlockRoute) {
  // Beyond the classic samples, in blocks of 7: the ranks' shares end inside
  // blocks and every statistic is merged many times on each rank.
  PcaOptions options;
  options.Tuning.classicMaxSamples = 40;
  options.Tuning.blockRows = 7;
  options.Components = 4;
  Compare(Counts(203, 9, 3), options);
}

TEST_F(DistributedRouteTest, WideTableEqualsTheInMemoryRoute) {
  // More variables than samples: one process takes the n x n Gram matrix,
  // the ranks the p x p covariance; their nonzero eigenvalues agree.
  Compare(Counts(17, 40, 4), PcaOptions{});
}

}  // namespace
}  // namespace vantor
