// The two routes of the pipeline agree: every method through the in-memory route
// and through the block route (blocks of 7 samples, so every statistic is
// merged many times) keeps and drops the same variables for the same reasons,
// with the same means, S.D.s, centres, scales, eigenvalues, scores and squared
// norms; and the merged statistics stay exact where E[xy] - E[x]E[y] would not.
#include <gtest/gtest.h>

#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/compute/column_moments.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/run/commands.h"
#include "numeric/eigen_precise.h"
#include "tests/support/sized_data_set.h"

namespace vantor {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// 61 samples x 9 variables of three latent sources on positive counts: m9 is
// constant, m8 varies very little (for an S.D. limit), the rest on scales a
// decade or two apart around `offset`.
DataSet Counts(double offset, unsigned seed = 11) {
  const int n = 61, p = 9;
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  DataSet d = SizedDataSet(n, p);
  for (int j = 1; j <= n; ++j) {
    const double a = normal(rng), b = normal(rng), c = normal(rng);
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v <= 7; ++v) {
      const double x = (v % 3 + 1) * a + (v % 2) * b + 0.5 * v * c + 0.2 * normal(rng);
      d.Values[v][j] = offset + std::pow(3.0, v) * std::max(0.5, 20 + x);
    }
    d.Values[8][j] = offset + 50 + 0.003 * normal(rng);
    d.Values[9][j] = 7;
  }
  return d;
}

Method With(Method::Scaling scaling) {
  Method m;
  m.scaling = scaling;
  return m;
}

struct RouteCase {
  const char* name;
  Method method;
  int components = 0;
  double tol = 1e-10;
  // The classic Jacobi stops once the off-diagonal is below 1e-6: its vectors
  // agree only to that over the gaps between eigenvalues (1e-3 here), its
  // eigenvalues to 1e-6 of the largest; the vectors are not compared.
  bool vectors = true;
  Decomposition::Solver solver = Decomposition::Solver::Precise;
};

std::vector<RouteCase> Cases() {
  std::vector<RouteCase> cases = {
      {"unit", With(Method::Scaling::Unit)},       {"centre", With(Method::Scaling::Centre)},
      {"pareto", With(Method::Scaling::Pareto)},   {"root-mean", With(Method::Scaling::RootMean)},
      {"poisson", With(Method::Scaling::Poisson)},
  };
  RouteCase limit{"unit, S.D. limit 0.5", With(Method::Scaling::Unit)};
  limit.method.sdLimit = 0.5;
  RouteCase totalPoisson{"total + poisson", With(Method::Scaling::Poisson)};
  totalPoisson.method.norm = Method::SampleNorm::Total;
  RouteCase sqrtPareto{"total + sqrt + pareto", With(Method::Scaling::Pareto)};
  sqrtPareto.method.norm = Method::SampleNorm::Total;
  sqrtPareto.method.transform = Method::Transform::Sqrt;
  RouteCase logUnit{"log + unit", With(Method::Scaling::Unit)};
  logUnit.method.transform = Method::Transform::Log;
  RouteCase sumCentre{"sum:m1,m2 + centre", With(Method::Scaling::Centre)};
  sumCentre.method.norm = Method::SampleNorm::SumOf;
  sumCentre.method.normVariables = {"m1", "m2"};
  RouteCase classic{"unit, classic Jacobi", With(Method::Scaling::Unit), 0, 1e-6, false};
  classic.solver = Decomposition::Solver::Classic;
  RouteCase three{"pareto, 3 components", With(Method::Scaling::Pareto), 3};
  RouteCase poissonRaw{"poisson, uncentred", With(Method::Scaling::Poisson)};
  poissonRaw.method.centre = false;
  RouteCase paretoRaw{"total + pareto, uncentred", With(Method::Scaling::Pareto)};
  paretoRaw.method.norm = Method::SampleNorm::Total;
  paretoRaw.method.centre = false;
  for (const RouteCase& c :
       {limit, totalPoisson, sqrtPareto, logUnit, sumCentre, classic, three, poissonRaw, paretoRaw})
    cases.push_back(c);
  return cases;
}

double Largest(const TVector& a, int count) {
  double largest = 0;
  for (int i = 1; i <= count; ++i)
    largest = std::max(largest, std::abs(a[i]));
  return largest;
}

// |a - b| within tol of `scale`, by default the largest magnitude of a's entries.
void ExpectNear(const TVector& a, const TVector& b, int count, double tol, const char* what,
                double scale = 0) {
  if (scale == 0) scale = Largest(a, count);
  for (int i = 1; i <= count; ++i)
    EXPECT_NEAR(a[i], b[i], tol * std::max(scale, 1e-300)) << what << " " << i;
}

// The same words, and the same numbers in them to 1e-10 (an S.D. printed in
// shortest form shows its last bits).
void ExpectSameReason(const std::string& a, const std::string& b) {
  std::istringstream wa(a), wb(b);
  std::string x, y;
  while (wa >> x) {
    ASSERT_TRUE(wb >> y) << a << " | " << b;
    char* end = nullptr;
    const double u = std::strtod(x.c_str(), &end);
    if (end != x.c_str() && *end == 0)
      EXPECT_NEAR(u, std::strtod(y.c_str(), nullptr), 1e-10 * std::abs(u)) << a << " | " << b;
    else
      EXPECT_EQ(x, y);
  }
  EXPECT_FALSE(wb >> y) << a << " | " << b;
}

TEST(PipelineRoutes, EveryMethodGivesTheSameResultInMemoryAndInBlocks) {
  const DataSet data = Counts(0);
  for (const RouteCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    PcaOptions options;
    options.Components = c.components;
    options.Decompose.solver = c.solver;
    options.Tuning.blockRows = 7;
    const DataSetSource source(data);
    const PcaComputation whole = RunInMemoryRoute(source, c.method, options, {});
    const PcaComputation blocks = RunBlockRoute(source, c.method, options, {});
    ASSERT_EQ(whole.Outcome, PcaOutcome::Converged);
    ASSERT_EQ(blocks.Outcome, PcaOutcome::Converged);
    const PcaResult& a = whole.Result;
    const PcaResult& b = blocks.Result;
    ASSERT_EQ(a.NumVars, b.NumVars);
    ASSERT_EQ(a.NumFactors, b.NumFactors);
    ASSERT_EQ(a.StoredFactors, b.StoredFactors);
    EXPECT_EQ(a.StoredFactors, c.components > 0 ? c.components : a.NumFactors);
    for (int v = 1; v <= a.NumVars; ++v)
      EXPECT_EQ(a.VarNames[v], b.VarNames[v]);
    const Preprocessed& pa = *a.Preprocessing;
    const Preprocessed& pb = *b.Preprocessing;
    ASSERT_EQ(pa.dropped.size(), pb.dropped.size());
    for (std::size_t i = 0; i < pa.dropped.size(); ++i) {
      EXPECT_EQ(pa.dropped[i].name, pb.dropped[i].name);
      ExpectSameReason(pa.dropped[i].reason, pb.dropped[i].reason);
    }
    EXPECT_EQ(pa.keptColumns, pb.keptColumns);
    EXPECT_EQ(pa.normColumns, pb.normColumns);
    const double tol = c.tol;
    EXPECT_TRUE(pa.means.isApprox(pb.means, tol));
    EXPECT_TRUE(pa.sds.isApprox(pb.sds, tol));
    EXPECT_TRUE(pa.scales.isApprox(pb.scales, tol));
    EXPECT_TRUE(pa.sampleDivisors.isApprox(pb.sampleDivisors, tol));
    EXPECT_LE((pa.centres - pb.centres).lpNorm<Eigen::Infinity>(),
              tol * std::max(1.0, pa.centres.lpNorm<Eigen::Infinity>()));
    if (c.method.scaling == Method::Scaling::Poisson) {
      EXPECT_TRUE(pa.poissonRowMeans.isApprox(pb.poissonRowMeans, tol));
    }
    ExpectNear(a.Eigenvalues, b.Eigenvalues, a.NumVars, tol, "eigenvalue");
    EXPECT_NEAR(a.TotalVariance, b.TotalVariance, tol * a.TotalVariance);
    ExpectNear(a.SampleSquares, b.SampleSquares, a.NumSamples, tol, "squared norm");
    if (!c.vectors) continue;
    // A later factor's scores are as exact as the table's scale allows, which
    // the first factor's scores measure; its loadings are unit vectors.
    const double scoreScale = Largest(a.Scores[1], a.NumSamples);
    for (int f = 1; f <= a.StoredFactors; ++f) {
      SCOPED_TRACE("F" + std::to_string(f));
      // A factor at the rounding level of the matrix (sum:m1,m2 makes m1 and m2
      // sum to 1) spans rounding: its scores are noise on both routes.
      if (a.Eigenvalues[f] <= 1e3 * kEps * a.Eigenvalues[1]) continue;
      ExpectNear(a.Scores[f], b.Scores[f], a.NumSamples, tol, "score", scoreScale);
      // A loading moves with the rounding of the matrix over the gap to the
      // nearest other eigenvalue (Davis and Kahan).
      double gap = std::numeric_limits<double>::infinity();
      for (int g = 1; g <= a.NumFactors; ++g)
        if (g != f) gap = std::min(gap, std::abs(a.Eigenvalues[f] - a.Eigenvalues[g]));
      const double loadingTol = tol + 1e3 * kEps * a.Eigenvalues[1] / gap;
      ExpectNear(a.Eigenvectors[f], b.Eigenvectors[f], a.NumVars, loadingTol, "loading", 1.0);
    }
    for (int v = 1; v <= a.NumVars; ++v)
      ExpectNear(a.ScaledData[v], b.ScaledData[v], a.NumSamples, tol, "scaled value");
    // T² and Q from the squared norms agree with those from the scaled table.
    PcaResult lean = b;
    lean.ScaledData.clear();
    lean.Values.clear();
    if (!c.method.centre) {
      EXPECT_TRUE(OutliersUnavailable(a).has_value());
      continue;
    }
    const OutlierReport full = ComputeOutliers(a, std::nullopt);
    const OutlierReport projected = ComputeOutliers(lean, full.Components.count);
    EXPECT_TRUE(full.Table.t2.isApprox(projected.Table.t2, 1e-9));
    EXPECT_LE((full.Table.q - projected.Table.q).lpNorm<Eigen::Infinity>(),
              1e-9 * a.SampleSquares[1] * a.NumSamples);
  }
}

// The eigenvalues of both routes are those of an SVD of the in-memory route's
// scaled table: the merged covariance is that table's, not an approximation.
TEST(PipelineRoutes, BlockEigenvaluesAreTheSingularValuesOfTheScaledTable) {
  const DataSet data = Counts(0, 5);
  Method method = With(Method::Scaling::Pareto);
  method.norm = Method::SampleNorm::Total;
  PcaOptions options;
  options.Tuning.blockRows = 4;
  const DataSetSource source(data);
  const PcaResult r = RunBlockRoute(source, method, options, {}).Result;
  Eigen::MatrixXd z(r.NumSamples, r.NumVars);
  for (int v = 1; v <= r.NumVars; ++v)
    for (int j = 1; j <= r.NumSamples; ++j)
      z(j - 1, v - 1) = r.ScaledData[v][j];
  const Eigen::VectorXd singular = Eigen::JacobiSVD<Eigen::MatrixXd>(z).singularValues();
  for (int f = 1; f <= r.NumFactors; ++f)
    EXPECT_NEAR(r.Eigenvalues[f], singular(f - 1) * singular(f - 1) / r.NumSamples,
                1e-11 * r.Eigenvalues[1]);
}

// Keenan and Kotula's weighting of raw counts, uncentred: the eigenvalues are the
// squared singular values / n of W = X / sqrt(row mean x column mean), formed
// here from the counts alone, on both routes; they share out W's total sum of
// squares; T² and Q, which assume centred scores, are not offered.
TEST(PipelineRoutes, UncentredPoissonIsTheSvdOfTheWeightedCounts) {
  const DataSet data = Counts(0, 9);
  Method method = With(Method::Scaling::Poisson);
  method.centre = false;
  const DataSetSource source(data);
  Eigen::MatrixXd x;
  source.Read(0, source.Samples(), x);
  x = x.leftCols(8).eval();  // m9, constant, is dropped by the default filter
  const Eigen::VectorXd rowMeans = x.rowwise().mean(), colMeans = x.colwise().mean();
  Eigen::MatrixXd w(x.rows(), x.cols());
  for (Eigen::Index i = 0; i < x.rows(); ++i)
    for (Eigen::Index j = 0; j < x.cols(); ++j)
      w(i, j) = x(i, j) / std::sqrt(rowMeans(i) * colMeans(j));
  const Eigen::VectorXd singular = Eigen::JacobiSVD<Eigen::MatrixXd>(w).singularValues();
  const double n = static_cast<double>(x.rows());
  PcaOptions options;
  options.Tuning.blockRows = 6;
  for (const bool blocks : {false, true}) {
    SCOPED_TRACE(blocks ? "blocks" : "in memory");
    const PcaResult r = (blocks ? RunBlockRoute(source, method, options, {})
                                : RunInMemoryRoute(source, method, options, {}))
                            .Result;
    ASSERT_EQ(r.NumVars, 8);
    for (int f = 1; f <= r.NumFactors; ++f)
      EXPECT_NEAR(r.Eigenvalues[f], singular(f - 1) * singular(f - 1) / n,
                  1e-12 * r.Eigenvalues[1]);
    EXPECT_NEAR(r.TotalVariance, w.squaredNorm() / n, 1e-12 * r.TotalVariance);
    EXPECT_EQ(r.DecomposedMatrix, "cross-product");
    EXPECT_TRUE(OutliersUnavailable(r).has_value());
    // Raw counts weighted so: F1 is the mean spectrum and carries nearly all.
    EXPECT_GT(r.Eigenvalues[1], 0.9 * r.TotalVariance);
  }
}

// Counts near 10^8 varying by units: merged over blocks the centred cross-
// products keep their digits, where the raw second moments of a one-pass sum
// would cancel to noise (10^16 against a spread of 10^2).
TEST(ColumnMoments, MergedBlocksKeepTheDigitsOfALargeMean) {
  const DataSet data = Counts(1e8, 3);
  const DataSetSource source(data);
  Eigen::MatrixXd table;
  source.Read(0, source.Samples(), table);
  ColumnMoments merged;
  for (int first = 0; first < table.rows(); first += 5) {
    const int rows = std::min<int>(5, static_cast<int>(table.rows()) - first);
    merged.Merge(ColumnMoments::Of(table.middleRows(first, rows), true));
  }
  // Two passes in extended precision: the reference. Stored in doubles, a mean
  // of 10^8 is known to 10^8 eps, so a centred product keeps about
  // eps |mean| / S.D. of its digits: that is the bound. A one-pass sum of raw
  // products, E[xy] - E[x]E[y], would lose eps |mean|^2 / S.D.^2 instead.
  const Eigen::Index n = table.rows(), p = table.cols();
  std::vector<long double> means(static_cast<std::size_t>(p));
  for (Eigen::Index a = 0; a < p; ++a) {
    long double sum = 0;
    for (Eigen::Index i = 0; i < n; ++i)
      sum += table(i, a);
    means[a] = sum / n;
    EXPECT_NEAR(merged.mean(a), static_cast<double>(means[a]), 4 * kEps * 1e8);
  }
  for (Eigen::Index a = 0; a < 8; ++a)
    for (Eigen::Index b = 0; b < 8; ++b) {
      long double cross = 0, raw = 0;
      for (Eigen::Index i = 0; i < n; ++i) {
        cross += (table(i, a) - means[a]) * (table(i, b) - means[b]);
        raw += static_cast<double>(table(i, a) * table(i, b));
      }
      const double sa = std::sqrt(merged.squares(a) / n), sb = std::sqrt(merged.squares(b) / n);
      const double scale = n * sa * sb;
      const double bound = 64 * kEps * (1e8 / sa + 1e8 / sb) * scale;
      EXPECT_NEAR(merged.cross(a, b), static_cast<double>(cross), bound) << a << "," << b;
      if (a == 7 && b == 7) {
        // The bound means something: the one-pass formula misses it by far.
        const double onePass = static_cast<double>(raw) - n * merged.mean(a) * merged.mean(b);
        EXPECT_GT(std::abs(onePass - static_cast<double>(cross)), 1e3 * bound);
      }
    }
  EXPECT_TRUE(merged.Constant(8));
  EXPECT_EQ(merged.Mean(8), 7.0);
  EXPECT_EQ(merged.Sd(8), 0.0);
}

// The plan: the classic path within the classic sizes; beyond them a tall
// table takes the blocks and a wide one the Gram route in memory; any method
// within them runs in memory. Crossed with a small table through the tuning.
TEST(PipelineRoutes, PlanChoosesTheRouteFromTheShapeAndTheTuning) {
  PcaOptions classic;
  classic.Tuning.classicMaxSamples = 40;
  classic.Tuning.classicMaxVariables = 8;
  PcaOptions method = classic;
  method.Analysis = With(Method::Scaling::Pareto);
  const struct {
    const PcaOptions& options;
    long long samples, variables;
    AnalysisRoute route;
    bool note;
  } cases[] = {
      {classic, 40, 8, AnalysisRoute::Classic, false},
      {classic, 41, 8, AnalysisRoute::Blocks, true},
      {classic, 5, 9, AnalysisRoute::InMemory, true},
      {method, 40, 8, AnalysisRoute::InMemory, false},
      {method, 41, 8, AnalysisRoute::Blocks, false},
      {method, 41, 42, AnalysisRoute::InMemory, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " x " + std::to_string(c.variables));
    const AnalysisPlan plan = Plan(c.options, c.samples, c.variables);
    EXPECT_EQ(plan.route, c.route);
    EXPECT_EQ(!plan.note.empty(), c.note);
  }
  // Through Calculate: the 61-sample table beyond a tuned classic size of 40
  // gets the precise analysis with the classic choices, and says so.
  DataSet data = Counts(0);
  CalculateRequest request;
  request.Pca = classic;
  request.ReportPath = ::testing::TempDir() + "/pipeline-plan.out";
  const PcaComputation run = RunCalculate(data, request);
  ASSERT_EQ(run.Outcome, PcaOutcome::Converged);
  EXPECT_NE(run.Result.PathNote.find("beyond the classic analysis (40 x 8)"), std::string::npos);
  EXPECT_EQ(run.Result.DecomposedMatrix, "correlation");
  EXPECT_EQ(run.Result.NumVars, 7);  // m8 and m9 (constant) below the S.D. limit 0.01
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// A source whose later passes find the solver failing: what a decomposition
// that does not converge raises inside the routes is the one outcome the
// classic path also gives, on both routes, not an error of a second kind.
class FailingSource final : public SampleSource {
 public:
  explicit FailingSource(const DataSet& data) : inner_(data) {}
  int Samples() const override { return inner_.Samples(); }
  const std::vector<std::string>& VariableNames() const override { return inner_.VariableNames(); }
  void Read(int, int, Eigen::MatrixXd&) const override { throw NonConvergenceError(); }
  SampleDescriptors Descriptors() const override { return inner_.Descriptors(); }
  double Value(int sample, int variable) const override { return inner_.Value(sample, variable); }

 private:
  DataSetSource inner_;
};

TEST(PipelineRoutes, NonConvergenceIsOneOutcomeOnEveryRoute) {
  const DataSet data = Counts(0);
  const FailingSource source(data);
  PcaOptions options;
  for (const AnalysisRoute route : {AnalysisRoute::InMemory, AnalysisRoute::Blocks}) {
    AnalysisPlan plan;
    plan.route = route;
    const PcaComputation run = RunPipeline(source, plan, options);
    EXPECT_EQ(run.Outcome, PcaOutcome::NonConvergence);
  }
}

}  // namespace
}  // namespace vantor
