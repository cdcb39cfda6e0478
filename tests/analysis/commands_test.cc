// The two commands as values: Prepare data and Calculate read the data set they
// are given and return what they changed, and what a failure or a cancel hands
// back.
#include "analysis/run/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/file_errors.h"
#include "numeric/errors.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

// Five samples of A, B (constant: below any S.D. limit) and C, in data.dat of `dir`.
DataSet WithAConstant(const ScratchDir& dir) {
  const double rows[5][3] = {{1, 7, 10}, {2, 7, 30}, {4, 7, 20}, {3, 7, 50}, {5, 7, 40}};
  DataSet d;
  d.DataPath = dir.File("data.dat");
  d.ReportPath = "earlier.out";
  d.NumSamples = 5;
  d.NumVars = 3;
  SizeMatrix(d.Values, d.NumVars, d.NumSamples);
  SizeStrVector(d.VarNames, d.NumVars);
  for (auto* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*column, d.NumSamples);
  d.VarNames[1] = "A";
  d.VarNames[2] = "B";
  d.VarNames[3] = "C";
  for (int j = 1; j <= d.NumSamples; ++j) {
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v <= d.NumVars; ++v)
      d.Values[v][j] = rows[j - 1][v - 1];
  }
  return d;
}

void ExpectSameData(const DataSet& a, const DataSet& b) {
  EXPECT_EQ(a.NumVars, b.NumVars);
  EXPECT_EQ(a.NumSamples, b.NumSamples);
  EXPECT_EQ(a.VarNames, b.VarNames);
  EXPECT_EQ(a.Values, b.Values);
  EXPECT_EQ(a.ReportPath, b.ReportPath);
}

std::vector<std::string> NamesInUse(const DataSet& d) {
  return {d.VarNames.begin() + 1, d.VarNames.begin() + 1 + d.NumVars};
}

int NeverConverging(TMatrix&, int, int, TVector&, TMatrix&, TMatrix&) {
  return -2;
}

int Overflowing(TMatrix&, int, int, TVector&, TMatrix&, TMatrix&) {
  throw EOverflow();
}

TEST(Commands, RunPrepareReturnsThePreparedCopy) {
  ScratchDir dir;
  const DataSet data = WithAConstant(dir);
  const PrepareChoice choice{0.01, true};
  const PreparedData prepared = RunPrepare(data, choice, PrepareStepName(choice));
  EXPECT_EQ(NamesInUse(prepared.Data), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(prepared.Dropped.Step, "Prepare data (S.D. limit 0.01, log transform)");
  EXPECT_EQ(prepared.Dropped.Names, std::vector<std::string>{"B"});
  EXPECT_DOUBLE_EQ(prepared.Data.Values[2][2], std::log10(30.0));  // C, moved down
  EXPECT_EQ(prepared.Data.Values[3][2], 0.0) << "the vacated row is cleared";
  ExpectSameData(data, WithAConstant(dir));
}

// The classic path's preparation comes back for the caller to adopt, with the
// report's path; a run that only reads the data set returns none.
TEST(Commands, RunCalculateReturnsItsPreparationAndLeavesItsArgument) {
  ScratchDir dir;
  const DataSet data = WithAConstant(dir);
  CalculateRequest request;
  const CalculateOutcome classic = RunCalculate(data, request);
  ASSERT_EQ(classic.Outcome, PcaOutcome::Converged);
  ExpectSameData(data, WithAConstant(dir));
  const std::string report = dir.File("data.out");
  EXPECT_EQ(classic.Result.ReportPath, report);
  EXPECT_TRUE(std::filesystem::exists(report));
  ASSERT_TRUE(classic.Prepared.has_value());
  EXPECT_EQ(NamesInUse(*classic.Prepared), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(classic.Prepared->ReportPath, report);
  EXPECT_EQ(classic.Prepared->DataPath, data.DataPath);
  EXPECT_EQ(classic.Result.NumVars, 2);
  ASSERT_EQ(classic.Result.Dropped.size(), 1u);
  EXPECT_EQ(classic.Result.Dropped[0].Names, std::vector<std::string>{"B"});

  // A second Calculate on the adopted data set drops nothing more.
  const CalculateOutcome again = RunCalculate(*classic.Prepared, request);
  ASSERT_TRUE(again.Prepared.has_value());
  EXPECT_EQ(again.Prepared->NumVars, 2);
  ASSERT_EQ(again.Result.Dropped.size(), 1u);
  EXPECT_TRUE(again.Result.Dropped[0].Names.empty());

  // Not converged: no report, but the completed preparation stays done.
  std::filesystem::remove(report);
  CalculateRequest stuck = request;
  stuck.Pca.ClassicRoutine = &NeverConverging;
  const CalculateOutcome notConverged = RunCalculate(data, stuck);
  EXPECT_EQ(notConverged.Outcome, PcaOutcome::NonConvergence);
  EXPECT_FALSE(std::filesystem::exists(report));
  ASSERT_TRUE(notConverged.Prepared.has_value());
  EXPECT_EQ(notConverged.Prepared->NumVars, 2);

  CalculateRequest method = request;
  method.Pca.Analysis = Method{};
  const CalculateOutcome read = RunCalculate(data, method);
  ASSERT_EQ(read.Outcome, PcaOutcome::Converged);
  EXPECT_FALSE(read.Prepared.has_value());
  EXPECT_EQ(read.Result.ReportPath, report);
  ExpectSameData(data, WithAConstant(dir));
}

// keepOnFailure gets the prepared data set only when the analysis or the report
// fails after the preparation; a cancel or a failure before it hands back nothing.
TEST(Commands, OnlyAFailureAfterThePreparationHandsItBack) {
  ScratchDir dir;
  const DataSet data = WithAConstant(dir);
  const std::string report = dir.Write("data.out", "an older report\r\n");
  std::vector<DataSet> handedBack;
  CalculateRequest request;
  request.keepOnFailure = [&handedBack](DataSet prepared) {
    handedBack.push_back(std::move(prepared));
  };

  request.Pca.ClassicRoutine = &Overflowing;
  EXPECT_THROW(RunCalculate(data, request), EOverflow);
  ASSERT_EQ(handedBack.size(), 1u);
  EXPECT_EQ(NamesInUse(handedBack[0]), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(handedBack[0].ReportPath, report);
  EXPECT_EQ(ReadWholeFile(report), "an older report\r\n");
  ExpectSameData(data, WithAConstant(dir));
  handedBack.clear();

  request.Pca.ClassicRoutine = nullptr;
  for (ProgressStage stop : {ProgressStage::Decomposition, ProgressStage::Writing}) {
    SCOPED_TRACE(ProgressStageName(stop));
    request.progress.callback = [stop](ProgressStage stage, double) { return stage != stop; };
    EXPECT_THROW(RunCalculate(data, request), ECancelled);
    EXPECT_TRUE(handedBack.empty());
    EXPECT_EQ(ReadWholeFile(report), "an older report\r\n");
  }
  request.progress = {};

  // A folder at the report's path is refused before any work.
  std::filesystem::remove(report);
  std::filesystem::create_directory(report);
  EXPECT_THROW(RunCalculate(data, request), EInOutError);
  EXPECT_TRUE(handedBack.empty());
  ExpectSameData(data, WithAConstant(dir));
}

}  // namespace
}  // namespace vantor
