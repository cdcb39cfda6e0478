// A saved model applied to data sets: the ToF-SIMS example scored on a model of
// itself, of its rows, and with its variables renamed, reordered or added to.
#include "analysis/models/apply_model.h"
#include "analysis/output/output_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/prepare.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_result.h"
#include "data/readers.h"
#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

// Loads the ToF-SIMS fixture, found from VANTOR_SOURCE_DIR or, when that is unset, from the
// working directory. The read leaves 300 variable columns and PrepareData brings them down to the
// 13 named ones, so the tests start from 40 samples of 13 variables, both counted from 1.
DataSet Example() {
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  DataSet data;
  data.DataPath = std::string(root ? root : ".") + "/tests/data/fixtures/tofsims_rupt_rupd.dat";
  ReadDataFile(data, '.');
  // As Calculate does first: the tabbed read's unnamed room beyond the header goes.
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, kCalculateSDLimit, false);
  return data;
}

// Runs the PCA with one method and otherwise default options. Convergence is checked with EXPECT
// because gtest's ASSERT macros only work in functions returning void; a run that did not converge
// fails the test but still hands back its result.
PcaResult MethodRun(const DataSet& data, Method method) {
  PcaOptions options;
  options.Analysis = method;
  PcaComputation computed = ComputePca(data, options);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

// The data set with only the samples `keep` (1-based), in that order.
DataSet Rows(const DataSet& data, const std::vector<int>& keep) {
  // Starting from a full copy keeps every array at its size; entries beyond the new NumSamples
  // still hold old samples and do not count. Values are read from `data`, not `out`, so `keep` may
  // be in any order: {3, 1} puts sample 3 in row 1 and sample 1 in row 2.
  DataSet out = data;
  out.NumSamples = static_cast<int>(keep.size());
  for (std::size_t k = 0; k < keep.size(); ++k) {
    const int j = keep[k], to = static_cast<int>(k) + 1;
    for (int v = 1; v <= data.NumVars; ++v)
      out.Values[v][to] = data.Values[v][j];
    out.FileNames[to] = data.FileNames[j];
    out.Ions[to] = data.Ions[j];
    out.Samples[to] = data.Samples[j];
    out.Comments[to] = data.Comments[j];
  }
  return out;
}

// Index of the first variable with exactly this name, or 0 when there is none; variables count
// from 1, so 0 is never a match.
int VarIndex(const DataSet& data, const std::string& name) {
  for (int v = 1; v <= data.NumVars; ++v)
    if (data.VarNames[v] == name) return v;
  return 0;
}

// Splits a written table into rows of cells and checks on the way that each line ends in CR LF.
// Empty cells are kept, also at the end: "a\t" gives the two cells "a" and "", so the column
// counts in the tests are exact.
std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r');
    line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

// The preprocessing variants the tests run through, each built by a lambda called on the spot.
// Entry 0, unit scaling with no other field set, also serves alone where one method is enough, so
// its place matters.
const Method kMethods[] = {
    [] {
      Method m;
      m.scaling = Method::Scaling::Unit;
      return m;
    }(),
    [] {
      Method m;
      m.norm = Method::SampleNorm::Total;
      m.transform = Method::Transform::Sqrt;
      m.scaling = Method::Scaling::Pareto;
      return m;
    }(),
    [] {
      Method m;
      m.scaling = Method::Scaling::Poisson;
      return m;
    }(),
};

}  // namespace

TEST(ApplySavedModel, TheModelsOwnFileScoresAsTheRunOnEveryFactor) {
  const DataSet data = Example();
  ASSERT_EQ(data.NumSamples, 40);
  for (const Method& method : kMethods) {
    SCOPED_TRACE(DescribeNormalisation(method));
    const PcaResult run = MethodRun(data, method);
    const OutlierReport own = ComputeOutliers(run, std::nullopt);
    ScratchDir dir;
    SaveModel(ModelFromResult(run, own.Components), dir.File("m.json"));
    const SavedModel model = LoadModel(dir.File("m.json"));

    const ApplyResult applied = ApplySavedModel(model, data);
    ASSERT_EQ(applied.NumSamples, 40);
    ASSERT_EQ(applied.Scores.cols(), run.NumFactors);
    for (int f = 1; f <= run.NumFactors; ++f) {
      double size = 0;
      for (int j = 1; j <= 40; ++j)
        size = std::max(size, std::fabs(run.Scores[f][j]));
      for (int j = 1; j <= 40; ++j)
        EXPECT_NEAR(applied.Scores(j - 1, f - 1), run.Scores[f][j], 1e-12 * size) << f << " " << j;
    }
    for (int j = 0; j < 40; ++j) {
      EXPECT_NEAR(applied.Outliers.t2(j), own.Table.t2(j), 1e-12 * own.Table.t2(j));
      EXPECT_NEAR(applied.Outliers.q(j), own.Table.q(j), 1e-10 * own.Table.q.maxCoeff());
    }
    EXPECT_EQ(applied.Components.count, own.Components.count);
    // New samples are judged by the wider limits for samples outside the model.
    EXPECT_EQ(applied.Outliers.limits.t2At99, model.newSampleLimits.t2At99);
    EXPECT_GT(applied.Outliers.limits.t2At99, own.Table.limits.t2At99);
    EXPECT_EQ(applied.Outliers.limits.qAt99, own.Table.limits.qAt99);
    EXPECT_TRUE(applied.Ignored.empty());
  }
}

// The figures of an applied model draw the new samples as a result of their
// own: applied to its own file, that result is the run's on every factor, and
// its T² and Q are the new samples' against the model's new-sample limits.
TEST(ApplySavedModel, AsAResultTheNewSamplesStandOnTheModelsFactors) {
  const DataSet data = Example();
  for (const Method& method : kMethods) {
    SCOPED_TRACE(DescribeNormalisation(method));
    const PcaResult run = MethodRun(data, method);
    const OutlierReport own = ComputeOutliers(run, std::nullopt);
    ScratchDir dir;
    SaveModel(ModelFromResult(run, own.Components), dir.File("m.json"));
    const SavedModel model = LoadModel(dir.File("m.json"));
    const ApplyResult applied = ApplySavedModel(model, data);
    const AppliedFigures figures = AppliedAsResult(model, applied);
    const PcaResult& r = figures.result;
    ASSERT_EQ(r.NumSamples, 40);
    ASSERT_EQ(r.NumVars, run.NumVars);
    ASSERT_EQ(r.FactorRows(), run.NumFactors);
    EXPECT_EQ(r.Samples, run.Samples);
    EXPECT_EQ(r.Comments, run.Comments);
    for (int v = 1; v <= r.NumVars; ++v)
      EXPECT_EQ(r.VarNames[v], run.VarNames[v]);
    for (int f = 1; f <= run.NumFactors; ++f) {
      EXPECT_NEAR(r.Eigenvalues[f], run.Eigenvalues[f], 1e-12 * run.Eigenvalues[1]);
      for (int j = 1; j <= 40; ++j)
        EXPECT_DOUBLE_EQ(r.Scores[f][j], applied.Scores(j - 1, f - 1));
      for (int v = 1; v <= r.NumVars; ++v)
        EXPECT_NEAR(r.Eigenvectors[f][v], run.Eigenvectors[f][v], 1e-10) << f << " " << v;
    }
    ASSERT_TRUE(figures.outliers.has_value());
    EXPECT_EQ(figures.outliers->Components.count, own.Components.count);
    EXPECT_EQ(figures.outliers->Table.limits.t2At99, model.newSampleLimits.t2At99);
    EXPECT_EQ(figures.outliers->Table.t2, applied.Outliers.t2);
  }
  // An uncentred model gives no T² and Q, and says why.
  Method uncentred;
  uncentred.scaling = Method::Scaling::Poisson;
  uncentred.centre = false;
  const PcaResult run = MethodRun(data, uncentred);
  ScratchDir dir;
  SaveModel(ModelFromResult(run, ResultComponents(run, std::nullopt)), dir.File("m.json"));
  const SavedModel model = LoadModel(dir.File("m.json"));
  const AppliedFigures figures = AppliedAsResult(model, ApplySavedModel(model, data));
  EXPECT_FALSE(figures.outliers.has_value());
  EXPECT_FALSE(figures.outliersUnavailable.empty());
}

// A file an earlier build wrote reads, and writes back byte for byte but for
// what later versions add: the number, the centring version 1 always had, and
// the list of the model's own samples, empty, as it kept none.
TEST(ApplySavedModel, AVersion1FileOfAnEarlierBuildReadsAndWritesTheSameBytes) {
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  const std::string path =
      std::string(root ? root : ".") + "/tests/data/fixtures/rupt_model_v1.json";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty()) << path;
  const SavedModel model = LoadModel(path);
  EXPECT_EQ(model.program, "vantor 0.1.0");
  EXPECT_EQ(model.components.count, 3);
  EXPECT_TRUE(model.ownSamples.empty());
  std::string asVersion3 = bytes;
  asVersion3.replace(asVersion3.find("\"version\": 1"), 12, "\"version\": 3");
  const std::string scaling = "\"scaling\": \"pareto\",\n";
  asVersion3.insert(asVersion3.find(scaling) + scaling.size(), "    \"centre\": true,\n");
  ASSERT_TRUE(asVersion3.ends_with("  }\n}\n"));
  asVersion3.replace(asVersion3.size() - 6, 6, "  },\n  \"ownSamples\": []\n}\n");
  EXPECT_EQ(ModelToJson(model), asVersion3);
  const ApplyResult applied = ApplySavedModel(model, Example());
  EXPECT_EQ(applied.NumSamples, 40);
  EXPECT_TRUE(applied.Ignored.empty());
}

TEST(ApplySavedModel, AMethodRunOnATabbedReadLeavesOutItsEmptyRoom) {
  // Straight from the read: 300 variables, of which 13 named. Unnamed columns of
  // zeros are no variables: the model names the 13 and scores like a prepared
  // table, with a total over the same values.
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  DataSet read;
  read.DataPath = std::string(root ? root : ".") + "/tests/data/fixtures/tofsims_rupt_rupd.dat";
  ReadDataFile(read, '.');
  ASSERT_EQ(read.NumVars, TabbedVarCapacity);
  const DataSet prepared = Example();
  ASSERT_EQ(prepared.NumVars, 13);
  for (const Method& method : kMethods) {
    SCOPED_TRACE(DescribeNormalisation(method));
    const PcaResult raw = MethodRun(read, method);
    const PcaResult ref = MethodRun(prepared, method);
    EXPECT_EQ(raw.RawNames, ref.RawNames);
    EXPECT_EQ(raw.Dropped.size(), ref.Dropped.size());
    ASSERT_EQ(raw.NumFactors, ref.NumFactors);
    for (int j = 1; j <= 40; ++j)
      EXPECT_EQ(raw.Scores[1][j], ref.Scores[1][j]);
    EXPECT_NO_THROW(ModelFromResult(raw, ComputeOutliers(raw, std::nullopt).Components));
  }
}

TEST(ApplySavedModel, NewSamplesKeepTheModelsPreprocessing) {
  // The Ru-Pd rows on a model of all 40: their scores are their rows of the
  // run's, which they would not be if the rows' own means or S.D.s were used.
  const DataSet data = Example();
  std::vector<int> rupd;
  for (int j = 1; j <= data.NumSamples; ++j)
    if (data.Samples[j].starts_with("Ru-Pd")) rupd.push_back(j);
  ASSERT_FALSE(rupd.empty());
  ASSERT_LT(rupd.size(), 40u);
  for (const Method& method : kMethods) {
    SCOPED_TRACE(DescribeNormalisation(method));
    const PcaResult run = MethodRun(data, method);
    const SavedModel model = ModelFromResult(run, ComputeOutliers(run, 2).Components);
    const ApplyResult applied = ApplySavedModel(model, Rows(data, rupd));
    ASSERT_EQ(applied.NumSamples, static_cast<int>(rupd.size()));
    for (std::size_t k = 0; k < rupd.size(); ++k) {
      EXPECT_EQ(applied.FileNames[k + 1], data.FileNames[rupd[k]]);
      for (int f = 1; f <= 2; ++f)
        EXPECT_NEAR(applied.Scores(static_cast<Eigen::Index>(k), f - 1), run.Scores[f][rupd[k]],
                    1e-9 * std::fabs(run.Eigenvalues[1]));
    }
  }
}

TEST(ApplySavedModel, VariablesAreMatchedByName) {
  const DataSet data = Example();
  const PcaResult run = MethodRun(data, kMethods[0]);
  const SavedModel model = ModelFromResult(run, ComputeOutliers(run, std::nullopt).Components);
  const ApplyResult reference = ApplySavedModel(model, data);

  // Renamed: the model's variable is missing, and the error names it.
  DataSet renamed = data;
  // "Pt" must be a variable of the fixture: VarIndex would otherwise return 0, and the rename
  // would hit the unused entry 0 and leave the data complete.
  renamed.VarNames[VarIndex(data, "Pt")] = "Pt195";
  try {
    ApplySavedModel(model, renamed);
    ADD_FAILURE() << "a missing variable was accepted";
  } catch (const ModelMatchError& e) {
    EXPECT_EQ(std::string(e.what()), "The data lack 1 variable of the model: \"Pt\"");
  }

  // Reversed and with one more variable: the same scores, the extra one listed.
  DataSet wider = data;
  const int p = data.NumVars;
  wider.NumVars = p + 1;
  // Entry 0 is unused, so p + 1 variables need p + 2 entries: 15 for p = 13. Columns the resize of
  // Values adds are copies of variable 1, so they have room for all samples.
  wider.VarNames.resize(static_cast<std::size_t>(p) + 2);
  wider.Values.resize(static_cast<std::size_t>(p) + 2, data.Values[1]);
  for (int v = 1; v <= p; ++v) {
    // Variable 1 takes the place of variable p and the reverse; name and column move together, so
    // only matching by name can put them right.
    wider.VarNames[v] = data.VarNames[p + 1 - v];
    wider.Values[v] = data.Values[p + 1 - v];
  }
  wider.VarNames[p + 1] = "Si";
  const ApplyResult moved = ApplySavedModel(model, wider);
  EXPECT_EQ(moved.Ignored, std::vector<std::string>{"Si"});
  // The scores must agree to the last bit, so the order of the data's columns may not reach even
  // the rounding.
  EXPECT_EQ(moved.Scores, reference.Scores);
  EXPECT_EQ(moved.Outliers.t2, reference.Outliers.t2);
}

TEST(ApplySavedModel, TablesHoldEverySampleAndFlagsAgreeWithTheLimits) {
  const DataSet data = Example();
  const PcaResult run = MethodRun(data, kMethods[0]);
  const SavedModel model = ModelFromResult(run, ComputeOutliers(run, 1).Components);
  const ApplyResult applied = ApplySavedModel(model, data);
  ScratchDir dir;
  WriteAppliedTables(applied, OutputFolder{dir.Path().string(), ""});

  const auto scores = Cells(ReadWholeFile(dir.File("scores.tsv")));
  ASSERT_EQ(scores.size(), 41u);
  // Four descriptor columns come first, then one column for each factor; F1 is therefore cell 4.
  ASSERT_EQ(scores[0].size(), 4u + static_cast<std::size_t>(applied.Scores.cols()));
  EXPECT_EQ(scores[0][4], "F1");
  const auto t2q = Cells(ReadWholeFile(dir.File("t2q.tsv")));
  ASSERT_EQ(t2q.size(), 41u);
  EXPECT_EQ(t2q[0], (std::vector<std::string>{"Filename", "Ion", "Sample", "Comment", "T2", "Q",
                                              "T2 above 95 %", "T2 above 99 %", "Q above 95 %",
                                              "Q above 99 %"}));
  const OutlierLimits& limits = applied.Outliers.limits;
  int beyond = 0;
  for (int j = 1; j <= 40; ++j) {
    const auto& row = t2q[static_cast<std::size_t>(j)];
    ASSERT_EQ(row.size(), 10u);
    EXPECT_EQ(row[0], data.FileNames[j]);
    EXPECT_EQ(scores[static_cast<std::size_t>(j)][2], data.Samples[j]);
    // The text must carry enough digits to read back as the very same double.
    EXPECT_EQ(std::stod(scores[static_cast<std::size_t>(j)][4]), applied.Scores(j - 1, 0));
    const double t2 = std::stod(row[4]), q = std::stod(row[5]);
    // The flags are worked out again from the printed values. The comparison is strict: a value
    // equal to its limit is "no".
    EXPECT_EQ(row[6], t2 > limits.t2At95 ? "yes" : "no");
    EXPECT_EQ(row[7], t2 > limits.t2At99 ? "yes" : "no");
    EXPECT_EQ(row[8], q > limits.qAt95 ? "yes" : "no");
    EXPECT_EQ(row[9], q > limits.qAt99 ? "yes" : "no");
    // Counts a sample once, even when both its T2 and its Q lie above the 99 % limit.
    beyond += row[7] == "yes" || row[9] == "yes";
  }
  // One component of thirteen leaves some spectra far outside the model.
  EXPECT_GT(beyond, 0);
}

}  // namespace vantor
