// What the plots window derives from a result: the sign-flipped copy and a
// saved model applied to the result's own samples.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/compute/sign_flip.h"
#include "analysis/models/applied_model.h"
#include "analysis/models/apply_model.h"
#include "numeric/errors.h"

namespace vantor {
namespace {

// `n` samples of 5 positive variables and a constant one (which the variable
// filter drops), with the descriptors a data file gives.
DataSet RandomData(unsigned seed, int n = 12) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(1, 100);
  DataSet d;
  d.NumSamples = n;
  d.NumVars = 6;
  SizeMatrix(d.Values, 6, n);
  d.VarNames = {"", "H", "C", "CH3", "constant", "Na", "K"};
  d.FileNames = d.Ions = d.Samples = d.Comments = TStrVector(static_cast<std::size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) {
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v <= 6; ++v)
      d.Values[v][j] = v == 4 ? 0.0 : value(random);
  }
  return d;
}

PcaResult MethodResult(const Method& method, int samples = 12) {
  PcaOptions options;
  options.Analysis = method;
  PcaComputation run = ComputePca(RandomData(7, samples), options);
  EXPECT_EQ(run.Outcome, PcaOutcome::Converged);
  return run.Result;
}

TEST(FlipFactorSigns, NegatesTheChosenFactorsOnlyAndNamesThem) {
  Method method;
  method.scaling = Method::Scaling::Pareto;
  const PcaResult r = MethodResult(method);
  const PcaResult f = FlipFactorSigns(r, {false, true, true});
  for (int factor = 1; factor <= r.NumVars; ++factor) {
    const double sign = factor == 2 || factor == 3 ? -1 : 1;
    SCOPED_TRACE("F" + std::to_string(factor));
    for (int j = 1; j <= r.NumSamples; ++j)
      EXPECT_EQ(f.Scores[factor][j], sign * r.Scores[factor][j]);
    for (int v = 1; v <= r.NumVars; ++v) {
      EXPECT_EQ(f.Eigenvectors[factor][v], sign * r.Eigenvectors[factor][v]);
      EXPECT_EQ(f.EigenvectorsSD[factor][v], sign * r.EigenvectorsSD[factor][v]);
    }
    EXPECT_EQ(f.FactorNames[factor],
              r.FactorNames[factor] + (sign < 0 ? std::string(kSignFlippedMark) : ""));
    EXPECT_EQ(f.Eigenvalues[factor], r.Eigenvalues[factor]);
  }
  EXPECT_EQ(f.ScaledData, r.ScaledData);
  EXPECT_EQ(f.Values, r.Values);
  // T² and Q do not depend on the signs.
  const OutlierReport before = ComputeOutliers(r, 2), after = ComputeOutliers(f, 2);
  for (int j = 0; j < r.NumSamples; ++j) {
    EXPECT_DOUBLE_EQ(after.Table.t2(j), before.Table.t2(j));
    EXPECT_DOUBLE_EQ(after.Table.q(j), before.Table.q(j));
  }
  // Flipping twice gives the numbers back; no flags leave the copy as it was.
  const PcaResult twice = FlipFactorSigns(FlipFactorSigns(r, {true}), {true});
  EXPECT_EQ(twice.Scores, r.Scores);
  EXPECT_EQ(FlipFactorSigns(r, {}).FactorNames, r.FactorNames);
  EXPECT_THROW(FlipFactorSigns(r, std::vector<bool>(r.NumVars + 1)), std::invalid_argument);
}

TEST(SamplesOfResult, OwnSamplesComeBackAsTheResultsOwn) {
  struct Case {
    const char* name;
    Method::Transform transform;
    Method::Scaling scaling;
  };
  const Case cases[] = {{"unit variance", Method::Transform::None, Method::Scaling::Unit},
                        {"square root, Pareto", Method::Transform::Sqrt, Method::Scaling::Pareto},
                        {"Poisson", Method::Transform::None, Method::Scaling::Poisson}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Method method;
    method.transform = c.transform;
    method.scaling = c.scaling;
    const PcaResult r = MethodResult(method);
    ASSERT_EQ(r.NumVars, 5);  // the constant variable is dropped
    const OutlierReport own = ComputeOutliers(r, std::nullopt);
    const SavedModel model = ModelFromResult(r, own.Components);
    const ApplyResult applied = ApplySavedModel(model, SamplesOfResult(r));
    ASSERT_EQ(applied.Scores.rows(), r.NumSamples);
    ASSERT_EQ(applied.Scores.cols(), r.NumFactors);
    EXPECT_EQ(applied.Components.count, own.Components.count);
    EXPECT_TRUE(applied.Ignored.empty());
    for (int j = 1; j <= r.NumSamples; ++j) {
      for (int f = 1; f <= r.NumFactors; ++f)
        EXPECT_NEAR(applied.Scores(j - 1, f - 1), r.Scores[f][j], 1e-9) << j << " F" << f;
      EXPECT_NEAR(applied.Outliers.t2(j - 1), own.Table.t2(j - 1), 1e-9);
      EXPECT_NEAR(applied.Outliers.q(j - 1), own.Table.q(j - 1), 1e-9);
      EXPECT_EQ(applied.FileNames[j], r.FileNames[j]);
      EXPECT_EQ(applied.Comments[j], r.Comments[j]);
    }
    // New samples have their own, wider T² limits; Q's are the model's.
    EXPECT_GT(applied.Outliers.limits.t2At95, own.Table.limits.t2At95);
    EXPECT_DOUBLE_EQ(applied.Outliers.limits.qAt95, own.Table.limits.qAt95);
  }
}

// A saved model keeps its samples as the run computed them: their scores on
// the kept components and their T² and Q against the model's own limits.
TEST(ModelFromResult, KeepsEachSampleWithItsScoresT2AndQ) {
  for (Method::Scaling scaling : {Method::Scaling::Pareto, Method::Scaling::Poisson}) {
    Method method;
    method.scaling = scaling;
    const PcaResult r = MethodResult(method);
    const OutlierReport two = ComputeOutliers(r, 2);
    const SavedModel model = ModelFromResult(r, two.Components);
    ASSERT_EQ(model.ownSamples.size(), static_cast<std::size_t>(r.NumSamples));
    for (int j = 1; j <= r.NumSamples; ++j) {
      const ModelSample& s = model.ownSamples[static_cast<std::size_t>(j - 1)];
      EXPECT_EQ(s.name, r.FileNames[j]);
      ASSERT_EQ(s.scores.size(), 2);
      EXPECT_EQ(s.scores(0), r.Scores[1][j]);
      EXPECT_EQ(s.scores(1), r.Scores[2][j]);
      EXPECT_EQ(s.t2, two.Table.t2(j - 1));
      EXPECT_EQ(s.q, two.Table.q(j - 1));
    }
  }
  // Uncentred, T² and Q have no meaning: the scores are kept without them.
  Method uncentred;
  uncentred.scaling = Method::Scaling::Pareto;
  uncentred.centre = false;
  const PcaResult r = MethodResult(uncentred);
  const SavedModel model = ModelFromResult(r, ResultComponents(r, 2));
  ASSERT_EQ(model.ownSamples.size(), static_cast<std::size_t>(r.NumSamples));
  EXPECT_EQ(model.ownSamples[0].scores(1), r.Scores[2][1]);
  EXPECT_TRUE(std::isnan(model.ownSamples[0].t2));
  EXPECT_TRUE(std::isnan(model.ownSamples[0].q));
}

// An image of millions of pixels keeps a small model file that reads back
// within the model reader's limits: beyond kMaxModelSamples the samples are
// left out, and a prediction shows the new samples alone.
TEST(ModelFromResult, ManySamplesAreLeftOutOfTheModel) {
  Method method;
  method.scaling = Method::Scaling::Unit;
  for (int n : {kMaxModelSamples, kMaxModelSamples + 1}) {
    const PcaResult r = MethodResult(method, n);
    const SavedModel model = ModelFromResult(r, ComputeOutliers(r, 2).Components);
    EXPECT_EQ(model.sampleCount, n);
    EXPECT_EQ(model.ownSamples.size(), n <= kMaxModelSamples ? static_cast<std::size_t>(n) : 0u);
  }
}

TEST(SamplesOfResult, AModelNeedingADroppedVariableCannotScoreThem) {
  // Normalising by the total sums every raw variable, the dropped one too,
  // and the result keeps only the raw values of the variables it kept.
  Method method;
  method.norm = Method::SampleNorm::Total;
  const PcaResult r = MethodResult(method);
  const SavedModel model = ModelFromResult(r, ComputeOutliers(r, 2).Components);
  try {
    ApplySavedModel(model, SamplesOfResult(r));
    FAIL() << "applied";
  } catch (const ModelMatchError& error) {
    EXPECT_NE(std::string(error.what()).find("constant"), std::string::npos) << error.what();
  }
  // A result that kept no table (a compact block route) has nothing to give.
  PcaResult compact = r;
  compact.Values.clear();
  EXPECT_THROW(SamplesOfResult(compact), Exception);
}

}  // namespace
}  // namespace vantor
