// Tables beyond the classic capacities: read, analysed by the precise path with
// the classic choices, eigenvalues checked against an SVD of the scaled table,
// the compact report's sections, and progress with cancel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/output/atomic_file.h"
#include "analysis/output/report.h"
#include "analysis/run/commands.h"
#include "data/readers.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sized_data_set.h"

namespace vantor {
namespace {

// n samples x p variables of `factors` latent sources plus noise, positive, on
// scales several decades apart; whole-row descriptors.
DataSet MakeData(int n, int p, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(1.0, 1000.0);
  const int factors = 4;
  std::vector<double> load(static_cast<std::size_t>(p * factors)), scale(p);
  for (double& l : load)
    l = normal(rng);
  for (double& s : scale)
    s = uniform(rng);
  DataSet d = SizedDataSet(n, p);
  d.DataPath = "made.dat";
  for (int j = 1; j <= n; ++j) {
    double source[factors];
    for (double& s : source)
      s = normal(rng);
    d.FileNames[j] = "f" + std::to_string(j);
    for (int v = 1; v <= p; ++v) {
      double x = 0.3 * normal(rng);
      for (int f = 0; f < factors; ++f)
        x += load[static_cast<std::size_t>((v - 1) * factors + f)] * source[f];
      d.Values[v][j] = scale[v - 1] * (10.0 + x);
    }
  }
  return d;
}

// The eigenvalues of the correlation matrix from the singular values of the
// population-scaled table, by a solver that shares nothing with the analysis.
Eigen::VectorXd SvdEigenvalues(const DataSet& d) {
  Eigen::MatrixXd z(d.NumSamples, d.NumVars);
  for (int v = 1; v <= d.NumVars; ++v) {
    Eigen::VectorXd x(d.NumSamples);
    for (int j = 1; j <= d.NumSamples; ++j)
      x(j - 1) = d.Values[v][j];
    const double mean = x.mean();
    // The divisor is n, as in the division by NumSamples at the end. With n - 1 in one of the two
    // places the eigenvalues would be off by n / (n - 1). A constant variable would divide by zero
    // here; the noise in MakeData prevents that.
    const double sd = std::sqrt((x.array() - mean).square().mean());
    z.col(v - 1) = (x.array() - mean) / sd;
  }
  // Without flags for U and V just the singular values are computed. Eigen returns min(n, p) of
  // them in descending order, so expected(f - 1) belongs to factor f.
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(z);
  return svd.singularValues().array().square() / d.NumSamples;
}

struct Shape {
  const char* name;
  // Samples come first in the braces, while case names such as "400x1200" give the variables
  // first.
  int samples, variables;
};

TEST(LargeTable, EigenvaluesAgreeWithAnSvdOfTheScaledTable) {
  // The classic path takes up to 1000 samples and 300 variables. The first shape exceeds the one
  // limit, the second the other, the third both.
  const Shape shapes[] = {{"tall", 1500, 40}, {"wide", 30, 400}, {"both", 1100, 320}};
  ScratchDir dir;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    DataSet d = MakeData(shape.samples, shape.variables, 7);
    const Eigen::VectorXd expected = SvdEigenvalues(d);
    CalculateRequest request;
    request.ReportPath = dir.File(std::string(shape.name) + ".out");
    request.Report = ReportLayout::Compact;
    const PcaComputation c = RunCalculate(d, request);
    ASSERT_EQ(c.Outcome, PcaOutcome::Converged);
    const PcaResult& r = c.Result;
    // A note on the path is what marks a result that did not come from the classic path.
    EXPECT_FALSE(r.PathNote.empty());
    ASSERT_EQ(r.NumVars, shape.variables);
    const int k = std::min(shape.samples, shape.variables);
    ASSERT_EQ(r.NumFactors, k);
    // The tolerance is relative to the largest eigenvalue, not to the one compared. In the wide
    // case centring leaves 30 samples with rank 29 at most, so the last eigenvalue is zero but for
    // rounding and a tolerance relative to itself could not be met.
    for (int f = 1; f <= k; ++f)
      EXPECT_NEAR(r.Eigenvalues[f], expected(f - 1), 1e-9 * expected(0)) << "factor " << f;
    // The scores are the scaled table on the eigenvectors: their variance is the eigenvalue.
    for (int f = 1; f <= std::min(k, 3); ++f) {
      double squares = 0;
      for (int j = 1; j <= shape.samples; ++j)
        squares += r.Scores[f][j] * r.Scores[f][j];
      EXPECT_NEAR(squares / shape.samples, expected(f - 1), 1e-9 * expected(0));
    }
  }
}

TEST(LargeTable, WithinTheClassicCapacitiesTheClassicPathRuns) {
  ScratchDir dir;
  // Exactly at both limits, which shows that they are inclusive.
  DataSet d = MakeData(1000, 300, 3);
  CalculateRequest request;
  request.ReportPath = dir.File("classic.out");
  const PcaComputation c = RunCalculate(d, request);
  ASSERT_EQ(c.Outcome, PcaOutcome::Converged);
  EXPECT_EQ(c.Result.PathNote, "");
  EXPECT_TRUE(c.Result.MethodLines.empty());  // no "Method" section: the classic report
}

std::string TabbedText(int samples, int variables) {
  std::string text = "Filename\tIon\tSample\tComment\tA\tB\tC\tD\tE\tF\tG\tH\tI";
  for (int v = 1; v <= variables; ++v)
    text += "\tv" + std::to_string(v);
  text += "\r\n";
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> counts(0, 999);
  for (int j = 1; j <= samples; ++j) {
    text += "s" + std::to_string(j) + "\t+\tx\ty\t\t\t\t\t\t\t\t\t";
    // The term (v % 7) * j rises with the sample number, so many variables share a trend and are
    // correlated. Where v is a multiple of 7 the random part stands alone.
    for (int v = 1; v <= variables; ++v)
      text += "\t" + std::to_string(counts(rng) + (v % 7) * j);
    text += "\r\n";
  }
  return text;
}

// Once refused ("Too many variables", "Too many data lines"): now read and analysed.
TEST(LargeTable, ATabbedFileBeyondTheOldCapacitiesIsReadAndAnalysed) {
  ScratchDir dir;
  const Shape shapes[] = {{"400x1200", 1200, 400}, {"301x5", 5, 301}, {"2x1001", 1001, 2}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    DataSet d;
    d.DataPath = dir.File(std::string(shape.name) + ".dat");
    WriteWholeFile(d.DataPath, TabbedText(shape.samples, shape.variables));
    ReadDataFile(d, ReadOptions{'.', 0, {}});
    EXPECT_EQ(d.NumSamples, shape.samples);
    EXPECT_EQ(d.NumVars, shape.variables);
    // The last variable and the last sample are checked by name, as a table cut short or shifted
    // would fail there first.
    EXPECT_EQ(d.VarNames[shape.variables], "v" + std::to_string(shape.variables));
    EXPECT_EQ(d.FileNames[shape.samples], "s" + std::to_string(shape.samples));
    const PcaComputation c = RunCalculate(d, CalculateRequest{});
    ASSERT_EQ(c.Outcome, PcaOutcome::Converged);
    EXPECT_EQ(c.Result.NumFactors, std::min(shape.samples, shape.variables));
    const std::string report = ReadWholeFile(c.Result.ReportPath);
    // Small enough for the full report by default.
    EXPECT_NE(report.find("\r\nInput data\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nScaled data\r\n"), std::string::npos);
  }
}

// Every section starts with an empty line, the first one too.
std::vector<std::string> Titles(const std::string& body) {
  // With the line end put in front, the empty line that opens the body becomes "\r\n\r\n" like the
  // others, and the search finds the first section as well.
  const std::string report = "\r\n" + body;
  const std::vector<std::string> known = {"Input data",
                                          "Mean",
                                          "SD",
                                          "Scaled data",
                                          "Principal factors",
                                          "Eigenvalues of correlation matrix",
                                          "Eigenvectors in rows",
                                          "Eigenvectors*SD",
                                          "Method"};
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = report.find("\r\n\r\n", at)) != std::string::npos) {
    at += 4;
    // If no line end follows, find gives npos and the length becomes huge; substr then simply
    // takes the rest of the text.
    const std::string line = report.substr(at, report.find("\r\n", at) - at);
    // A title fills its line or is followed by a tab, where the values stand on the same line.
    // Comparing bare prefixes would not do, since data lines could begin with the same letters.
    for (const std::string& title : known)
      if (line == title || line.starts_with(title + "\t")) found.push_back(title);
  }
  return found;
}

// Counts the data rows of a section, which ends at an empty line or the end of the report. The
// title must be present as a line of its own. The count starts at the column header below the
// title: a header and three rows give 4, and the header is taken off to return 3.
int LinesAfter(const std::string& report, const std::string& title) {
  std::size_t at = report.find("\r\n" + title + "\r\n");
  at = report.find("\r\n", at + title.size() + 2) + 2;  // past the header line
  int lines = 0;
  // An empty line has its line end at its own start, so end == at stops the loop.
  for (std::size_t end; (end = report.find("\r\n", at)) != std::string::npos && end > at;
       at = end + 2)
    ++lines;
  return lines - 1;  // the header itself
}

TEST(LargeTable, TheCompactReportKeepsTheFactorsAskedFor) {
  ScratchDir dir;
  struct Case {
    const char* name;
    // Zero components asks for no particular number, and the wide case then reports min(30, 400) =
    // 30 factors.
    int samples, variables, components, factors;
  } cases[] = {{"tall", 1500, 40, 3, 3}, {"wide", 30, 400, 0, 30}, {"classic", 50, 20, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet d = MakeData(c.samples, c.variables, 11);
    CalculateRequest request;
    request.ReportPath = dir.File(std::string(c.name) + ".out");
    request.Report = ReportLayout::Compact;
    request.Pca.Components = c.components;
    const PcaComputation computed = RunCalculate(d, request);
    ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
    const std::string report = ReadWholeFile(*request.ReportPath);
    std::vector<std::string> expected = {"Mean",
                                         "SD",
                                         "Principal factors",
                                         "Eigenvalues of correlation matrix",
                                         "Eigenvectors in rows",
                                         "Eigenvectors*SD"};
    // The section depends on the path taken, so the result itself tells whether to expect it.
    if (!computed.Result.MethodLines.empty()) expected.push_back("Method");
    EXPECT_EQ(Titles(report), expected);
    EXPECT_EQ(LinesAfter(report, "Eigenvectors in rows"), c.factors);
    EXPECT_EQ(LinesAfter(report, "Eigenvectors*SD"), c.factors);
    EXPECT_EQ(LinesAfter(report, "Principal factors"), c.samples);
    const std::string header = "Filename\tIon\tSample\tComment\t";
    std::string factors;
    // A tab follows every factor name, the last one too, so the header line ends in a tab before
    // its line end.
    for (int f = 1; f <= c.factors; ++f)
      factors += "F" + std::to_string(f) + "\t";
    EXPECT_NE(report.find("Principal factors\r\n" + header + factors + "\r\n"), std::string::npos);
  }
}

// The size decides just for Automatic. An explicit choice holds at sizes where Automatic would
// pick the other layout, as with Full at 65536 by 500.
TEST(LargeTable, TheDefaultLayoutFollowsTheFullReportsSize) {
  EXPECT_EQ(ChooseReportLayout(ReportLayout::Automatic, 1000, 300), ReportLayout::Full);
  EXPECT_EQ(ChooseReportLayout(ReportLayout::Automatic, 65536, 500), ReportLayout::Compact);
  EXPECT_EQ(ChooseReportLayout(ReportLayout::Automatic, 100, 5000), ReportLayout::Compact);
  EXPECT_EQ(ChooseReportLayout(ReportLayout::Full, 65536, 500), ReportLayout::Full);
  EXPECT_EQ(ChooseReportLayout(ReportLayout::Compact, 10, 5), ReportLayout::Compact);
}

// ReportPath is compared as well, so that a cancelled run that had already recorded its new report
// would show. DataPath and the other three descriptors are not looked at.
bool SameData(const DataSet& a, const DataSet& b) {
  return a.NumSamples == b.NumSamples && a.NumVars == b.NumVars && a.Values == b.Values &&
         a.VarNames == b.VarNames && a.FileNames == b.FileNames && a.ReportPath == b.ReportPath;
}

TEST(LargeTable, ProgressComesInOrderAndACancelChangesNothing) {
  ScratchDir dir;
  const Shape shapes[] = {{"classic", 200, 30}, {"tall", 3000, 40}, {"wide", 20, 500}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    DataSet d = MakeData(shape.samples, shape.variables, 2);
    d.ReportPath = "earlier.out";
    std::vector<std::pair<ProgressStage, double>> calls;
    CalculateRequest request;
    request.ReportPath = dir.File(std::string(shape.name) + ".out");
    request.progress.callback = [&](ProgressStage stage, double done) {
      calls.emplace_back(stage, done);
      return true;
    };
    DataSet copy = d;
    ASSERT_EQ(RunCalculate(copy, request).Outcome, PcaOutcome::Converged);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().first, ProgressStage::Statistics);
    EXPECT_EQ(calls.back().first, ProgressStage::Writing);
    for (std::size_t i = 1; i < calls.size(); ++i) {
      // The stages are compared by their enumerator values, so ProgressStage has to list them in
      // the order in which a run passes through them.
      EXPECT_GE(calls[i].first, calls[i - 1].first) << i;
      // The share done may fall back when a new stage begins, but not within a stage.
      if (calls[i].first == calls[i - 1].first) {
        EXPECT_GE(calls[i].second, calls[i - 1].second) << i;
      }
    }

    // Each run is stopped at the first call of one stage. Even a stop at Writing, when the results
    // are complete, must leave no report and no change in the data set.
    for (ProgressStage stop :
         {ProgressStage::Statistics, ProgressStage::Decomposition, ProgressStage::Writing}) {
      SCOPED_TRACE(ProgressStageName(stop));
      DataSet target = d;
      request.ReportPath = dir.File(std::string(shape.name) + "-cancelled.out");
      request.progress.callback = [stop](ProgressStage stage, double) { return stage != stop; };
      EXPECT_THROW(RunCalculate(target, request), ECancelled);
      EXPECT_TRUE(SameData(target, d));
      EXPECT_FALSE(std::filesystem::exists(*request.ReportPath));
    }

    // Stopped with part of the report written: the temporary file goes, and an
    // older report keeps its bytes.
    DataSet target = d;
    request.ReportPath = dir.Write(std::string(shape.name) + "-older.out", "an older report\r\n");
    bool stoppedWithin = false;
    request.progress.callback = [&stoppedWithin](ProgressStage stage, double done) {
      // The call at the start of Writing, with nothing done yet, is let through. The stop comes at
      // the first later call, when output has begun; the flag then proves that the run got that
      // far and was not cancelled earlier.
      stoppedWithin = stage == ProgressStage::Writing && done > 0;
      return !stoppedWithin;
    };
    EXPECT_THROW(RunCalculate(target, request), ECancelled);
    EXPECT_TRUE(stoppedWithin);
    EXPECT_TRUE(SameData(target, d));
    EXPECT_EQ(ReadWholeFile(*request.ReportPath), "an older report\r\n");
    // The folder also holds the runs cancelled above and those of the shapes before, so a
    // temporary file left by one of them is found here too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find(kPartialMarker), std::string::npos)
          << entry.path();
  }
}

// Another run putting its files into the report's folder: Calculate waits,
// telling the progress callback (the window shows it and may cancel), and a
// cancel then changes nothing.
TEST(LargeTable, CalculateWaitsForAnotherRunsFolderAndMayBeCancelled) {
  ScratchDir dir;
  const DataSet d = MakeData(200, 30, 3);
  // A flock lock belongs to the open file description, not to the process. This separate
  // descriptor therefore blocks the run in the same process just as another program would.
  const int held = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  DataSet target = d;
  CalculateRequest request;
  request.ReportPath = dir.Write("older.out", "an older report\r\n");
  int waits = 0;
  request.progress.callback = [&waits](ProgressStage stage, double) {
    // Calls for other stages pass without being counted. The first two waiting calls return true
    // (1 < 3, 2 < 3) and the third returns false, which also shows that waiting keeps calling
    // back.
    return stage != ProgressStage::Waiting || ++waits < 3;
  };
  EXPECT_THROW(RunCalculate(target, request), ECancelled);
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(SameData(target, d));
  EXPECT_EQ(ReadWholeFile(*request.ReportPath), "an older report\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find(kPartialMarker), std::string::npos)
        << entry.path();
  ::close(held);
  // Closing the only descriptor has released the lock. The same target is now run without a
  // callback, so the cancelled attempt must have left it fit for use.
  request.progress = {};
  ASSERT_EQ(RunCalculate(target, request).Outcome, PcaOutcome::Converged);
  EXPECT_NE(ReadWholeFile(*request.ReportPath), "an older report\r\n");
}

TEST(LargeTable, ACancelledReadLeavesTheDataSetAsItWas) {
  ScratchDir dir;
  DataSet d = MakeData(10, 3, 1);
  const DataSet before = d;
  d.DataPath = dir.File("big.dat");
  // The table has to be long enough for several progress calls, as the cancel must come after
  // reading has begun.
  WriteWholeFile(d.DataPath, TabbedText(9000, 5));
  DataSet expected = before;
  expected.DataPath = d.DataPath;
  std::vector<double> seen;
  ReadOptions options;
  options.progress.callback = [&](ProgressStage stage, double done) {
    EXPECT_EQ(stage, ProgressStage::Reading);
    seen.push_back(done);
    // Reading stops at the first call that reports half or more. At least two calls are asked for
    // below, so one of them was let through before the stop.
    return done < 0.5;
  };
  EXPECT_THROW(ReadDataFile(d, options), ECancelled);
  EXPECT_TRUE(SameData(d, expected));
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

}  // namespace
}  // namespace vantor
