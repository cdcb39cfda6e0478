// A wide table (60 spectra x 401 channels, as NIR spectra are) with --components:
// every eigenvalue is computed and listed, the report and the tables show the
// kept factors only and never as zeros, T² and Q are computed, and the saved
// model applies to the same file with the same scores. The same for one sample,
// which is an error that writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/process.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Four smooth sources over the channels plus a little noise; λ4 is a few % of λ1.
std::string WideSpectra(int samples, int channels) {
  std::mt19937_64 rng(17);
  std::normal_distribution<double> normal;
  std::ostringstream text;
  text << "Synthetic spectra\n" << channels << "\n";
  for (int i = 1; i <= channels; ++i)
    text << "w" << i << "\n";
  text << samples << "\n";
  text.precision(9);
  for (int j = 0; j < samples; ++j) {
    const double a = normal(rng), b = normal(rng), c = normal(rng), d = normal(rng);
    for (int i = 0; i < channels; ++i) {
      const double x = 5 + a * std::sin(i / 30.0) + 0.6 * b * std::cos(i / 17.0) +
                       0.4 * c * std::sin(i / 7.0) + 0.3 * d * std::cos(i / 3.0) +
                       0.05 * normal(rng);
      text << (i ? " " : "") << x;
    }
    text << "\n";
  }
  return text.str();
}

std::vector<std::vector<std::string>> Rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, '\t'))
      cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(WideComponents, EveryEigenvalueIsComputedAndOnlyTheKeptFactorsAreShown) {
  ScratchProcessFolder scratch;
  WriteBytes(scratch.File("nir.txt"), WideSpectra(60, 401));
  fs::create_directory(scratch.File("t"));
  const ProcessOutcome run = scratch.Run({"--scaling", "unit", "--components", "3", "--tables", "t",
                                          "--save-model", "m.json", "-o", "r.out", "nir.txt"});
  ASSERT_EQ(run.status, 0) << run.err;

  // Every eigenvalue: the fourth is a real one, not a 0 standing for "not computed".
  const auto eigen = Rows(ReadBytes(scratch.File("t/eigenvalues.tsv")));
  ASSERT_EQ(eigen.size(), 402u);
  const double l1 = std::stod(eigen[1][1]), l4 = std::stod(eigen[4][1]);
  EXPECT_GT(l4, 0.01 * l1);
  EXPECT_EQ(std::stod(eigen[61][1]), 0.0);  // beyond the rank of 60 centred samples
  // Scores and loadings of the three kept factors only.
  const auto scores = Rows(ReadBytes(scratch.File("t/scores.tsv")));
  ASSERT_EQ(scores.size(), 61u);
  EXPECT_EQ(scores[0].back(), "F3");
  const auto loadings = Rows(ReadBytes(scratch.File("t/loadings.tsv")));
  ASSERT_EQ(loadings.size(), 402u);
  EXPECT_EQ(loadings[0].back(), "F3");
  // T² and Q of every sample.
  const auto t2q = Rows(ReadBytes(scratch.File("t/t2q.tsv")));
  ASSERT_EQ(t2q.size(), 61u);
  for (std::size_t j = 1; j < t2q.size(); ++j) {
    EXPECT_GE(std::stod(t2q[j][4]), 0.0);
    EXPECT_GT(std::stod(t2q[j][5]), 0.0);  // three of four sources: a real residual
  }
  // The report's factor tables hold three factors; its eigenvalue line all 401.
  const auto report = Rows(ReadBytes(scratch.File("r.out")));
  bool sawEigenvalues = false, sawPrincipal = false;
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i].empty()) continue;
    if (report[i][0] == "Eigenvalues of correlation matrix") {
      sawEigenvalues = true;
      EXPECT_GE(report[i].size(), 401u + 1);
    }
    if (report[i][0] == "Principal factors") {
      sawPrincipal = true;
      EXPECT_EQ(report[i + 1].back(), "F3");
    }
  }
  EXPECT_TRUE(sawEigenvalues);
  EXPECT_TRUE(sawPrincipal);

  // The saved model scores the same samples as the run did.
  fs::create_directory(scratch.File("a"));
  const ProcessOutcome applied =
      scratch.Run({"--apply", "m.json", "--tables", "a", "-o", "a.out", "nir.txt"});
  ASSERT_EQ(applied.status, 0) << applied.err;
  const auto appliedScores = Rows(ReadBytes(scratch.File("a/scores.tsv")));
  ASSERT_EQ(appliedScores.size(), scores.size());
  for (std::size_t j = 1; j < scores.size(); ++j)
    for (std::size_t c = scores[j].size() - 3; c < scores[j].size(); ++c)
      EXPECT_NEAR(std::stod(appliedScores[j][appliedScores[j].size() - (scores[j].size() - c)]),
                  std::stod(scores[j][c]), 1e-9 * (1 + std::fabs(std::stod(scores[j][c]))));
}

// One sample cannot be analysed, but a saved model scores it.
TEST(WideComponents, OneSampleIsAnErrorAndWritesNothingButAModelScoresIt) {
  ScratchProcessFolder scratch;
  WriteBytes(scratch.File("one.txt"), WideSpectra(1, 5));
  for (const std::vector<std::string>& method :
       {std::vector<std::string>{}, {"--scaling", "pareto"}}) {
    std::vector<std::string> args = method;
    for (const char* a : {"-o", "r.out", "one.txt"})
      args.push_back(a);
    const ProcessOutcome run = scratch.Run(args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("at least two"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch.File("r.out")));
  }
  WriteBytes(scratch.File("many.txt"), WideSpectra(12, 5));
  ASSERT_EQ(
      scratch.Run({"--scaling", "pareto", "--save-model", "m.json", "-o", "m.out", "many.txt"})
          .status,
      0);
  fs::create_directory(scratch.File("t"));
  const ProcessOutcome applied =
      scratch.Run({"--apply", "m.json", "--tables", "t", "-o", "a.out", "one.txt"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_NE(applied.out.find("Samples scored: 1 of one.txt"), std::string::npos) << applied.out;
  EXPECT_EQ(Rows(ReadBytes(scratch.File("t/scores.tsv"))).size(), 2u);
}

}  // namespace
}  // namespace vantor
