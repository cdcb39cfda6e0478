// The streaming path against the analysis in memory, over a table of cases:
// tall and wide tables read from tabbed and plain files a block at a time,
// and images binned a block of spectra at a time, each with every
// preprocessing (normalisations, transforms, each scaling, centred and not,
// the S.D. filter). The tables the streaming run writes hold the eigenvalues
// (1e-10 of the largest), the scores (1e-8 of their largest, up to sign), T²
// and Q of the run in memory. Beside them: the text sources note and refuse
// what the readers note and refuse, with the same words; a cancel in each pass
// leaves no file behind; a p whose matrices exceed the budget is refused with
// its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/compute/imaging_source.h"
#include "analysis/compute/pipeline.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/compute/text_table_source.h"
#include "analysis/output/result_tables.h"
#include "analysis/run/streaming_run.h"
#include "data/file_errors.h"
#include "data/imaging/peak_table.h"
#include "data/memory_budget.h"
#include "data/readers.h"
#include "tests/support/imaging_phantom.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

// Positive counts of three latent sources; one variable constant, one nearly.
std::vector<std::vector<double>> Counts(int samples, int variables, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(samples));
  for (auto& row : rows) {
    const double a = normal(rng), b = normal(rng), c = normal(rng);
    for (int v = 0; v < variables; ++v) {
      const double x = (v % 3 + 1) * a + (v % 2) * b + 0.3 * (v % 5) * c + 0.2 * normal(rng);
      row.push_back(v == 1 ? 7.0 : v == 2 ? 50 + 1e-3 * normal(rng) : 1e3 + 40 * v + 30 * x);
    }
  }
  return rows;
}

std::string TabbedText(const std::vector<std::vector<double>>& rows) {
  std::ostringstream text;
  text.precision(17);
  text << "Filename\tIon\tSample\tComment\tDate\tTime\tOperator\tSource\tPolarity\tPrimary\t"
          "Replicate\tScans\tNote";
  for (std::size_t v = 0; v < rows.front().size(); ++v)
    text << "\tm" << v + 1;
  text << "\r\n";
  for (std::size_t j = 0; j < rows.size(); ++j) {
    text << "s" << j + 1 << ".ita\t+\tgroup" << j % 3 << "\t\t\t\t\t\t\t\t\t";
    for (double v : rows[j])
      text << "\t" << v;
    text << "\r\n";
  }
  return text.str();
}

// The plain format, each sample's values over two lines.
std::string PlainText(const std::vector<std::vector<double>>& rows) {
  std::ostringstream text;
  text.precision(17);
  text << "streaming test\n" << rows.front().size() << "\n";
  for (std::size_t v = 0; v < rows.front().size(); ++v)
    text << "m" << v + 1 << "\n";
  text << rows.size() << "\n";
  for (const auto& row : rows) {
    for (std::size_t v = 0; v < row.size(); ++v)
      text << row[v] << (v + 1 == row.size() / 2 ? "\n" : " ");
    text << "\n";
  }
  return text.str();
}

// The cells of a table file, header left out.
std::vector<std::vector<std::string>> Cells(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> out;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
      cells.push_back(line.substr(from, tab - from));
    cells.push_back(line.substr(from));
    out.push_back(std::move(cells));
  }
  return out;
}

double Number(const std::string& cell) {
  return std::stod(cell);
}

struct MethodCase {
  const char* name;
  Method method;
};

std::vector<MethodCase> Methods(bool imaging) {
  std::vector<MethodCase> cases;
  const auto with = [](Method::Scaling scaling) {
    Method m;
    m.scaling = scaling;
    return m;
  };
  cases.push_back({"unit", with(Method::Scaling::Unit)});
  cases.push_back({"centre", with(Method::Scaling::Centre)});
  cases.push_back({"pareto", with(Method::Scaling::Pareto)});
  cases.push_back({"root-mean", with(Method::Scaling::RootMean)});
  cases.push_back({"poisson", with(Method::Scaling::Poisson)});
  MethodCase poissonRaw{"poisson, uncentred", with(Method::Scaling::Poisson)};
  poissonRaw.method.centre = false;
  MethodCase paretoRaw{"total + pareto, uncentred", with(Method::Scaling::Pareto)};
  paretoRaw.method.norm = Method::SampleNorm::Total;
  paretoRaw.method.centre = false;
  MethodCase sqrtPareto{"total + sqrt + pareto", with(Method::Scaling::Pareto)};
  sqrtPareto.method.norm = Method::SampleNorm::Total;
  sqrtPareto.method.transform = Method::Transform::Sqrt;
  MethodCase logUnit{"log + unit, S.D. limit 0.01", with(Method::Scaling::Unit)};
  logUnit.method.transform = Method::Transform::Log;
  logUnit.method.sdLimit = 0.01;
  for (const MethodCase& c : {poissonRaw, paretoRaw, sqrtPareto, logUnit})
    cases.push_back(c);
  if (imaging) {
    MethodCase tic{"tic + unit", with(Method::Scaling::Unit)};
    tic.method.norm = Method::SampleNorm::Tic;
    cases.push_back(tic);
  } else {
    MethodCase sum{"sum:m4,m5 + centre", with(Method::Scaling::Centre)};
    sum.method.norm = Method::SampleNorm::SumOf;
    sum.method.normVariables = {"m4", "m5"};
    cases.push_back(sum);
  }
  return cases;
}

// The streaming run of `source` into `dir` against the in-memory route over
// `data`, the same table held whole.
void ExpectSameAsInMemory(SampleSource& source, const DataSet& data, const Method& method,
                          const ScratchDir& dir, int blockRows) {
  PcaOptions options;
  options.Analysis = method;
  options.Tuning.blockRows = blockRows;
  const PcaComputation whole = RunInMemoryRoute(DataSetSource(data), method, options, {});
  ASSERT_EQ(whole.Outcome, PcaOutcome::Converged);
  const PcaResult& a = whole.Result;
  std::filesystem::remove_all(dir.Path("t"));
  std::filesystem::create_directory(dir.Path("t"));
  OutputSet outputs;
  StreamingRequest request;
  request.Pca = options;
  request.ReportPath = dir.Path("t/r.out");
  request.Tables = OutputFolder{dir.Path("t"), ""};
  request.outputs = &outputs;
  request.reason = "a test";
  outputs.Plan(request.ReportPath, OutputRole::Report);
  for (const char* name :
       {kEigenvaluesTableName, kLoadingsTableName, kScoresTableName, kOutlierTableName})
    outputs.Plan(request.Tables->PathOf(name), OutputRole::Table);
  const StreamingOutcome streamed = RunStreaming(source, request);
  ASSERT_EQ(streamed.Outcome, PcaOutcome::Converged);
  outputs.Commit();

  // Eigenvalues: every one the run in memory gives, as many (a wide table's
  // n, not its p), a line a variable.
  const auto eigen = Cells(request.Tables->PathOf(kEigenvaluesTableName));
  const double largest = a.Eigenvalues[1];
  ASSERT_EQ(static_cast<int>(eigen.size()), a.NumVars);
  EXPECT_EQ(streamed.Result.NumFactors, a.NumFactors);
  for (std::size_t f = 0; f < eigen.size(); ++f)
    EXPECT_NEAR(Number(eigen[f][1]), a.Eigenvalues[f + 1], 1e-10 * largest)
        << "eigenvalue " << f + 1;
  // Scores, up to each factor's sign, of the factors above rounding.
  const auto scores = Cells(request.Tables->PathOf(kScoresTableName));
  ASSERT_EQ(static_cast<int>(scores.size()), a.NumSamples);
  // Every factor's scores.
  ASSERT_EQ(streamed.Result.FactorRows(), a.FactorRows());
  const std::size_t firstScore = scores.front().size() - static_cast<std::size_t>(a.FactorRows());
  double scale = 0;
  for (int j = 1; j <= a.NumSamples; ++j)
    scale = std::max(scale, std::abs(a.Scores[1][j]));
  for (int f = 1; f <= a.FactorRows(); ++f) {
    if (a.Eigenvalues[f] <= 1e-8 * largest) continue;
    // Two factors of nearly one eigenvalue may turn into each other.
    double gap = 1e300;
    for (int g = 1; g <= a.NumFactors; ++g)
      if (g != f) gap = std::min(gap, std::abs(a.Eigenvalues[f] - a.Eigenvalues[g]));
    if (gap < 1e-6 * largest) continue;
    double dot = 0;
    for (int j = 1; j <= a.NumSamples; ++j)
      dot += Number(scores[j - 1][firstScore + f - 1]) * a.Scores[f][j];
    const double sign = dot < 0 ? -1 : 1;
    for (int j = 1; j <= a.NumSamples; ++j)
      EXPECT_NEAR(sign * Number(scores[j - 1][firstScore + f - 1]), a.Scores[f][j], 1e-8 * scale)
          << "F" << f << " sample " << j;
  }
  for (int j = 1; j <= a.NumSamples; ++j)
    EXPECT_EQ(scores[j - 1][0], a.FileNames[j]);
  // T² and Q, where they have a meaning.
  const bool t2q = std::filesystem::exists(request.Tables->PathOf(kOutlierTableName));
  ASSERT_EQ(t2q, !OutliersUnavailable(a).has_value());
  ASSERT_EQ(t2q, streamed.Components.has_value());
  if (!t2q) return;
  const OutlierReport outliers = ComputeOutliers(a, std::nullopt);
  EXPECT_EQ(streamed.Components->count, outliers.Components.count);
  const auto rows = Cells(request.Tables->PathOf(kOutlierTableName));
  ASSERT_EQ(static_cast<int>(rows.size()), a.NumSamples);
  const double t2Scale = outliers.Table.t2.maxCoeff();
  double qScale = 0;
  for (int j = 1; j <= a.NumSamples; ++j)
    qScale = std::max(qScale, a.SampleSquares[j]);
  for (int j = 0; j < a.NumSamples; ++j) {
    EXPECT_NEAR(Number(rows[j][4]), outliers.Table.t2(j), 1e-8 * t2Scale) << "T² " << j;
    EXPECT_NEAR(Number(rows[j][5]), outliers.Table.q(j), 1e-8 * qScale) << "Q " << j;
  }
}

TEST(StreamingRun, TextTablesGiveTheResultsInMemoryWithEveryPreprocessing) {
  ScratchDir dir;
  const struct {
    const char* what;
    int samples, variables;
    bool plain;
  } shapes[] = {
      {"tall, tabbed", 300, 12, false},
      {"tall, plain over two lines a sample", 300, 12, true},
      {"wide, tabbed", 25, 60, false},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const auto rows = Counts(shape.samples, shape.variables, 3);
    const std::string path =
        dir.Write("data.txt", shape.plain ? PlainText(rows) : TabbedText(rows));
    DataSet data;
    data.DataPath = path;
    ReadDataFile(data, ReadOptions{});
    for (const MethodCase& c : Methods(false)) {
      SCOPED_TRACE(c.name);
      ReadNotes notes;
      TextTableSource source(path, ReadOptions{}, notes);
      ExpectSameAsInMemory(source, data, c.method, dir, 32);
    }
  }
}

TEST(StreamingRun, ImagesBinnedBlockByBlockGiveThePeakTablesResults) {
  ScratchDir dir;
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "processed");
    const PhantomImage image(continuous);
    const PeakTableChoices choices = PhantomPeaks();
    ReadNotes tableNotes, sourceNotes;
    const DataSet data = BuildPeakTable(image, choices, {}, tableNotes);
    ImagingSampleSource source(image, choices, {}, sourceNotes);
    EXPECT_EQ(sourceNotes.ticMismatches, tableNotes.ticMismatches);
    // The binned blocks hold the peak table's values in its order.
    Eigen::MatrixXd block;
    source.Read(3, 9, block);
    for (int i = 0; i < 9; ++i)
      for (int v = 0; v < source.Variables(); ++v)
        EXPECT_EQ(block(i, v), data.Values[v + 1][3 + i + 1]);
    for (const MethodCase& c : Methods(true)) {
      SCOPED_TRACE(c.name);
      ExpectSameAsInMemory(source, data, c.method, dir, 4);
    }
  }
}

// The index pass reads every value with the readers' code: what they note, it
// notes; what they refuse, it refuses with the same message.
TEST(StreamingRun, TextSourcesNoteAndRefuseAsTheReaders) {
  ScratchDir dir;
  const std::string header = "Filename\tIon\tSample\tComment\t\t\t\t\t\t\t\t\t\tm1\tm2\tm3\r\n";
  const std::string lead = "\t\t\t\t\t\t\t\t\t";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a value that does not convert",
       header + "a\t+\ts\tc" + lead + "\t1\tx\t3\r\nb\t+\ts\tc" + lead + "\t4\t5\t6\r\n"},
      {"a short line of values",
       header + "a\t+\ts\tc" + lead + "\t1\t2\r\nb\t+\ts\tc" + lead + "\t4\t5\t6\r\n"},
      {"a line of fewer than four fields", header + "a\t+\ts\tc" + lead + "\t1\t2\t3\r\nb\t+\r\n"},
      {"a plain token that does not convert", "title\n2\nm1\nm2\n2\n1 2\n3 4x\n"},
      {"a plain value beyond the double range", "title\n2\nm1\nm2\n2\n1 2\n3 4e999\n"},
      {"a plain count that is negative", "title\n-2\nm1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("case.txt", c.text);
    DataSet data;
    data.DataPath = path;
    std::string readError, streamError;
    ReadNotes readNotes, streamNotes;
    try {
      readNotes = ReadDataFile(data, ReadOptions{});
    } catch (const std::exception& e) {
      readError = e.what();
    }
    try {
      const TextTableSource source(path, ReadOptions{}, streamNotes);
      Eigen::MatrixXd block;
      source.Read(0, source.Samples(), block);
      if (readError.empty()) {
        for (int v = 0; v < source.Variables(); ++v)
          for (int j = 0; j < source.Samples(); ++j)
            EXPECT_EQ(block(j, v), data.Values[v + 1][j + 1]);
      }
    } catch (const std::exception& e) {
      streamError = e.what();
    }
    EXPECT_EQ(streamError, readError);
    if (!readError.empty()) continue;
    EXPECT_EQ(streamNotes.unreadableValues, readNotes.unreadableValues);
    EXPECT_EQ(streamNotes.firstUnreadableLine, readNotes.firstUnreadableLine);
    EXPECT_EQ(streamNotes.firstUnreadableColumn, readNotes.firstUnreadableColumn);
    EXPECT_EQ(streamNotes.paddedLines, readNotes.paddedLines);
    EXPECT_EQ(streamNotes.firstPaddedLine, readNotes.firstPaddedLine);
  }
}

TEST(StreamingRun, ACancelInEachPassLeavesNoFileBehind) {
  ScratchDir dir;
  const std::string path = dir.Write("data.txt", TabbedText(Counts(200, 8, 5)));
  const struct {
    ProgressStage stage;
    bool poisson;
  } cases[] = {
      {ProgressStage::Reading, false},   {ProgressStage::Statistics, false},
      {ProgressStage::Statistics, true}, {ProgressStage::Decomposition, false},
      {ProgressStage::Writing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ProgressStageName(c.stage)) + (c.poisson ? ", Poisson's pass" : ""));
    std::filesystem::remove_all(dir.Path("t"));
    std::filesystem::create_directory(dir.Path("t"));
    // Past the stage's first question, so that a pass is under way.
    int asked = 0;
    Progress progress;
    progress.callback = [&](ProgressStage stage, double done) {
      if (stage != c.stage) return true;
      if (c.poisson && done < 0.5) return true;
      return ++asked < (c.stage == ProgressStage::Decomposition ? 1 : 3);
    };
    Method method;
    if (c.poisson) method.scaling = Method::Scaling::Poisson;
    const auto run = [&] {
      ReadOptions reading;
      reading.progress = progress;
      reading.tuning.valuesPerProgress = 8;
      ReadNotes notes;
      TextTableSource source(path, reading, notes);
      OutputSet outputs;
      StreamingRequest request;
      request.Pca.Analysis = method;
      request.Pca.Tuning.blockRows = 16;
      request.ReportPath = dir.Path("t/r.out");
      request.Tables = OutputFolder{dir.Path("t"), ""};
      request.outputs = &outputs;
      request.progress = progress;
      outputs.Plan(request.ReportPath, OutputRole::Report);
      RunStreaming(source, request);
      outputs.Commit();
    };
    EXPECT_THROW(run(), ECancelled);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("t")));
  }
}

TEST(StreamingRun, VariablesWhoseMatricesExceedTheBudgetAreRefusedWithTheFigures) {
  const std::uint64_t MB = 1024 * 1024;
  // 4000 variables: six 4000 x 4000 matrices of doubles are 732.4 MiB, a block
  // of 2048 samples four times 62.5 MiB, and the program 64 MiB: 1046.4 MiB.
  EXPECT_EQ(EstimateStreamingBytes(4000, 2048),
            6ULL * 4000 * 4000 * 8 + 4ULL * 2048 * 4000 * 8 + 64 * MB);
  try {
    CheckStreamingBudget(4000, 2048, 512 * MB);
    FAIL() << "not refused";
  } catch (const EMemoryBudget& e) {
    EXPECT_STREQ(e.what(),
                 "Not enough memory for a streaming analysis of 4000 variables: its 4000 x 4000 "
                 "matrices and a block of samples need about 1047 MB, the memory limit is 512 MB; "
                 "give a higher limit with --memory-limit");
    EXPECT_EQ(e.BudgetBytes(), 512 * MB);
  }
  EXPECT_NO_THROW(CheckStreamingBudget(4000, 2048, 2048 * MB));
  // The refusal comes before any pass: the source is never read.
  ScratchDir dir;
  const std::string path = dir.Write("data.txt", TabbedText(Counts(20, 400, 5)));
  ReadNotes notes;
  TextTableSource source(path, ReadOptions{}, notes);
  OutputSet outputs;
  StreamingRequest request;
  request.ReportPath = dir.Path("r.out");
  request.outputs = &outputs;
  request.MemoryBudget = 8 * MB;
  Progress never;
  never.callback = [](ProgressStage, double) -> bool { throw std::logic_error("a pass ran"); };
  request.progress = never;
  EXPECT_THROW(RunStreaming(source, request), EMemoryBudget);
}

}  // namespace
}  // namespace vantor
