// The two shares of variance a result can show: the decomposed matrix's and the
// scores' own, which part ways when "normalise S.D" is cleared.
#include "analysis/compute/variance_share.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/output/result_tables.h"

namespace vantor {
namespace {

// Six samples of a wide variable that follows neither of the others and two
// narrow ones that go together: the correlation puts the pair first, the
// unscaled scores put almost all their variance on the wide variable's factor.
DataSet WideAndNarrow() {
  DataSet d;
  d.NumSamples = 6;
  d.NumVars = 3;
  SizeMatrix(d.Values, 3, 6);
  d.VarNames = {"", "wide", "narrow", "alike"};
  d.FileNames = d.Ions = d.Samples = d.Comments = TStrVector(7);
  const double values[3][6] = {{100, -250, 300, -50, 180, -280},
                               {1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
                               {1.1, 1.9, 3.2, 3.9, 5.1, 5.8}};
  for (int v = 1; v <= 3; ++v)
    for (int j = 1; j <= 6; ++j)
      d.Values[v][j] = values[v - 1][j - 1];
  return d;
}

PcaResult Classic(const DataSet& data, bool normaliseSD) {
  PcaOptions options;
  options.NormaliseSD = normaliseSD;
  PcaComputation run = ComputePca(data, options);
  EXPECT_EQ(run.Outcome, PcaOutcome::Converged);
  return run.Result;
}

// The sample variance of each score row over their sum, in plain doubles: an
// evaluation of the definition that shares nothing with the core's.
TVector ScoreSharesByDefinition(const PcaResult& r) {
  TVector variance(static_cast<std::size_t>(r.NumVars) + 1, 0.0);
  double total = 0;
  for (int f = 1; f <= r.NumVars; ++f) {
    double sum = 0, squares = 0;
    for (int j = 1; j <= r.NumSamples; ++j) {
      sum += r.Scores[f][j];
      squares += r.Scores[f][j] * r.Scores[f][j];
    }
    variance[f] = (squares - sum * sum / r.NumSamples) / (r.NumSamples - 1);
    total += variance[f];
  }
  for (int f = 1; f <= r.NumVars; ++f)
    variance[f] = variance[f] / total * 100;
  return variance;
}

TEST(ScoreVarianceShare, UnscaledScoresHoldTheVarianceInTheirOwnShares) {
  const PcaResult r = Classic(WideAndNarrow(), false);
  ASSERT_TRUE(ScoresHaveOwnShares(r));
  const TVector correlation = PercentOfVariance(r);
  const TVector scores = PercentOfScoreVariance(r);
  const TVector expected = ScoreSharesByDefinition(r);
  ASSERT_EQ(scores.size(), 4u);
  EXPECT_EQ(scores[0], 0.0);
  double sum = 0;
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE("F" + std::to_string(f));
    EXPECT_NEAR(scores[f], expected[f], 1e-9);
    sum += scores[f];
  }
  EXPECT_NEAR(sum, 100.0, 1e-12);
  // The pair leads the correlation (69 % against 31 %); the wide variable's
  // factor, second there, holds over nine tenths of the unscaled scores' variance.
  EXPECT_GT(correlation[1], 60.0);
  EXPECT_LT(scores[1], 10.0);
  EXPECT_GT(scores[2], 90.0);
  EXPECT_LT(correlation[2], 40.0);
}

// Scores of the scaled data have the eigenvalues as variances: the two rules
// must agree, and the views show one share.
TEST(ScoreVarianceShare, ScaledScoresShareAsTheEigenvaluesDo) {
  const PcaResult r = Classic(WideAndNarrow(), true);
  EXPECT_FALSE(ScoresHaveOwnShares(r));
  const TVector correlation = PercentOfVariance(r);
  const TVector scores = PercentOfScoreVariance(r);
  for (int f = 1; f <= 3; ++f)
    EXPECT_NEAR(scores[f], correlation[f], 1e-9) << "F" << f;

  Method method;
  method.scaling = Method::Scaling::Centre;
  PcaOptions options;
  options.Analysis = method;
  PcaComputation run = ComputePca(WideAndNarrow(), options);
  ASSERT_EQ(run.Outcome, PcaOutcome::Converged);
  EXPECT_FALSE(ScoresHaveOwnShares(run.Result)) << "a method run decomposes its scores' own data";
  const TVector methodScores = PercentOfScoreVariance(run.Result);
  const TVector methodShares = PercentOfVariance(run.Result);
  for (int f = 1; f <= run.Result.NumFactors; ++f)
    EXPECT_NEAR(methodScores[f], methodShares[f], 1e-9) << "F" << f;
}

TEST(ScoreVarianceShare, ScoresWithoutVarianceOrRowsGiveZeros) {
  struct Case {
    const char* what;
    PcaResult result;
  };
  PcaResult oneSample;
  oneSample.NumVars = 2;
  oneSample.NumSamples = 1;
  oneSample.NormaliseSD = false;
  oneSample.Scores = {{0, 0}, {0, 3}, {0, -1}};
  PcaResult none;
  none.NormaliseSD = false;
  PcaResult fewRows = oneSample;  // a large table's result keeps only some factors
  fewRows.NumSamples = 2;
  fewRows.StoredFactors = 1;
  fewRows.Scores = {{0, 0, 0}, {0, 1, -1}};
  for (const Case& c :
       {Case{"one sample", oneSample}, Case{"nothing", none}, Case{"one stored factor", fewRows}}) {
    SCOPED_TRACE(c.what);
    const TVector percent = PercentOfScoreVariance(c.result);
    ASSERT_EQ(percent.size(), static_cast<std::size_t>(c.result.NumVars) + 1);
    for (int f = 1; f <= c.result.NumVars; ++f) {
      const double expected = c.result.StoredFactors == 1 && f == 1 ? 100.0 : 0.0;
      EXPECT_EQ(percent[f], expected) << "F" << f;
    }
  }
}

// The eigenvalues table names both shares where they differ and keeps its
// columns otherwise.
TEST(ScoreVarianceShare, EigenvaluesTableNamesBothSharesOnlyWhereTheyDiffer) {
  const PcaResult scaled = Classic(WideAndNarrow(), true);
  const std::string plain = EigenvaluesTable(scaled);
  EXPECT_EQ(plain.substr(0, plain.find('\n') + 1),
            "Factor\tEigenvalue\t% of variance\tCumulative %\r\n");

  const PcaResult r = Classic(WideAndNarrow(), false);
  const std::string text = EigenvaluesTable(r);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "Factor\tEigenvalue\t% of the correlation\tCumulative % of the correlation\t"
            "% of the score variance\tCumulative % of the score variance\r\n");
  const TVector correlation = PercentOfVariance(r);
  const TVector scores = PercentOfScoreVariance(r);
  const TVector correlationSum = CumulativePercent(correlation, 3);
  const TVector scoresSum = CumulativePercent(scores, 3);
  std::string expected = text.substr(0, text.find('\n') + 1);
  for (int f = 1; f <= 3; ++f) {
    expected += "F" + std::to_string(f);
    for (double v : {r.Eigenvalues[f], correlation[f], correlationSum[f], scores[f], scoresSum[f]})
      expected += "\t" + NumberText(v);
    expected += "\r\n";
  }
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vantor
