// vantor-pca --distributed under mpirun with 1, 2 and 3 ranks gives the tables
// of one process's run of the same file: the samples in the same order with
// the same descriptors, eigenvalues to 1e-10 of the largest, scores to 1e-8 of
// each factor's largest (up to its sign), T² and Q to 1e-8 of their largest and
// the same flags; one summary, from rank 0. A tall tabbed table (one process
// takes the block route), a wide one (the Gram route) and an imzML phantom
// binned on the fly, each with several preprocessings, Poisson among them. An
// error on one rank stops the job with that rank's message and writes nothing.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/process.h"
#include "tests/data/imzml_writer.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// The environment of every run: Open MPI's permission to run as root (CI) and
// the sanitizers' options, when the test has them, and where mpirun finds its
// helpers.
std::vector<std::string> RunEnvironment() {
  std::vector<std::string> env = {"LC_ALL=C"};
  for (const char* name : {"PATH", "HOME", "OMPI_ALLOW_RUN_AS_ROOT",
                           "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

// `ranks` 0: vantor-pca alone; otherwise under mpirun with --distributed.
ProcessOutcome RunVantor(const fs::path& dir, int ranks, std::vector<std::string> args) {
  std::vector<std::string> argv;
  if (ranks > 0) {
    argv = {VANTOR_MPIEXEC,        "--oversubscribe", "-np",
            std::to_string(ranks), VANTOR_PCA_EXE,    "--distributed"};
  } else {
    argv = {VANTOR_PCA_EXE};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv)
    cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env = RunEnvironment();
  std::vector<char*> cenv;
  for (std::string& e : env)
    cenv.push_back(e.data());
  cenv.push_back(nullptr);
  const std::string out = (dir / ".stdout").string(), err = (dir / ".stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  ProcessOutcome o;
  pid_t pid = -1;
  if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) == 0)
    o.status = ScratchProcessFolder::Wait(pid);
  posix_spawn_file_actions_destroy(&actions);
  o.out = ReadBytes(out);
  o.err = ReadBytes(err);
  return o;
}

using Rows = std::vector<std::vector<std::string>>;

Rows ReadTable(const fs::path& path) {
  Rows rows;
  std::istringstream in(ReadBytes(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, '\t'))
      cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Columns [from, to) of `got` against `want`: text columns equal, numeric ones
// to `tol` of the column's largest magnitude, each column up to its sign when
// `signFree`.
void ExpectSameColumns(const Rows& got, const Rows& want, std::size_t from, std::size_t to,
                       double tol, bool signFree, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  ASSERT_FALSE(want.empty()) << what;
  EXPECT_EQ(got[0], want[0]) << what << ": headers";
  for (std::size_t c = from; c < std::min(to, want[0].size()); ++c) {
    double scale = 0, dot = 0;
    for (std::size_t i = 1; i < want.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << what << " line " << i;
      const double w = std::stod(want[i][c]), g = std::stod(got[i][c]);
      scale = std::max(scale, std::fabs(w));
      dot += w * g;
    }
    const double sign = signFree && dot < 0 ? -1.0 : 1.0;
    for (std::size_t i = 1; i < want.size(); ++i)
      ASSERT_NEAR(sign * std::stod(got[i][c]), std::stod(want[i][c]), tol * scale)
          << what << ", " << want[0][c] << ", line " << i;
  }
}

void ExpectSameText(const Rows& got, const Rows& want, std::size_t from, std::size_t to,
                    const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    for (std::size_t c = from; c < std::min(to, want[i].size()); ++c)
      ASSERT_EQ(got[i].at(c), want[i][c]) << what << " line " << i << " column " << c;
}

// The columns before the numbers: Filename Ion Sample Comment (and x y).
std::size_t DescriptorColumns(const Rows& scores) {
  return scores[0].size() > 5 && scores[0][4] == "x" ? 6 : 4;
}

struct Preprocessing {
  const char* name;
  std::vector<std::string> args;
};

const std::vector<Preprocessing>& Preprocessings() {
  static const std::vector<Preprocessing> all = {
      {"classic choices", {}},
      {"total, pareto", {"--sample-norm", "total", "--scaling", "pareto"}},
      {"poisson", {"--scaling", "poisson"}},
      {"sqrt, uncentred root-mean",
       {"--transform", "sqrt", "--scaling", "root-mean", "--centre", "no"}},
  };
  return all;
}

class DistributedRun : public ::testing::Test {
 protected:
  ScratchProcessFolder folder_;

  fs::path Dir() const { return folder_.File("."); }

  // n samples x p counts of three latent sources, tabbed, with descriptors.
  std::string WriteCounts(const std::string& name, int n, int p, unsigned seed) const {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> normal;
    std::ostringstream text;
    text.precision(17);
    // The tabbed layout: thirteen descriptor columns, then the variables.
    text << "Filename\tIon\tSample\tComment\tDate\tTime\tOperator\tSource\tPolarity\tPrimary"
            "\tReplicate\tScans\tNote";
    for (int v = 1; v <= p; ++v)
      text << "\tm" << v;
    text << "\r\n";
    for (int j = 1; j <= n; ++j) {
      const double a = normal(rng), b = normal(rng), c = normal(rng);
      text << "s" << j << ".ita\t+\tsample " << j << "\t" << (a > 0 ? "high" : "low")
           << "\t2024-01-15\t09:00:00\tlab\tToF-SIMS\tpositive\tBi5\t" << j % 5 << "\t1\t-";
      for (int v = 1; v <= p; ++v) {
        const double x = (v % 3 + 1) * a + (v % 2) * b + 0.5 * (v % 5) * c + 0.3 * normal(rng);
        text << "\t" << std::round((1 + v % 4) * 40 * std::max(0.5, 20 + x));
      }
      text << "\r\n";
    }
    WriteBytes(folder_.File(name), text.str());
    return name;
  }

  std::string WriteImage() const {
    imzml_test::PhantomOptions o;
    o.width = 30;
    o.height = 20;
    const imzml_test::Draft draft = imzml_test::DraftOf(imzml_test::MakePhantom(o), o);
    imzml_test::WriteXml(imzml_test::RenderXml(draft), folder_.File("image.imzML").string());
    EXPECT_TRUE(imzml_test::WriteIbd(draft, folder_.File("image.ibd").string()));
    return "image.imzML";
  }

  // Runs `data` alone and with 1, 2, 3 ranks for every preprocessing, and
  // compares each distributed run's tables with the single process's.
  void CompareRuns(const std::string& data, const std::vector<std::string>& extra) {
    for (const Preprocessing& pre : Preprocessings()) {
      SCOPED_TRACE(pre.name);
      for (int ranks = 0; ranks <= 3; ++ranks) {
        const std::string out = "t" + std::to_string(ranks);
        fs::remove_all(folder_.File(out));
        fs::create_directory(folder_.File(out));
        std::vector<std::string> args = {"--tables", out,       "-o",           out + "/report.out",
                                         "--report", "compact", "--components", "3"};
        args.insert(args.end(), pre.args.begin(), pre.args.end());
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(data);
        const ProcessOutcome o = RunVantor(Dir(), ranks, args);
        ASSERT_EQ(o.status, 0) << ranks << " ranks: " << o.err;
        // One summary whatever the ranks: theirs print nothing.
        std::size_t summaries = 0;
        for (std::size_t at = o.out.find("Report written to"); at != std::string::npos;
             at = o.out.find("Report written to", at + 1))
          ++summaries;
        EXPECT_EQ(summaries, 1u) << ranks << " ranks:\n" << o.out;
        EXPECT_TRUE(fs::exists(folder_.File(out + "/report.out")));
        if (ranks == 0) continue;
        SCOPED_TRACE(std::to_string(ranks) + " ranks");
        const fs::path got = folder_.File(out), want = folder_.File("t0");
        // An image's picked peaks, the variables of every rank, as one process picks them.
        EXPECT_EQ(fs::exists(got / "peaks.txt"), fs::exists(want / "peaks.txt"));
        if (fs::exists(want / "peaks.txt")) {
          EXPECT_EQ(ReadBytes(got / "peaks.txt"), ReadBytes(want / "peaks.txt"));
        }
        for (const char* table : {"eigenvalues.tsv", "scores.tsv"})
          ASSERT_TRUE(fs::exists(got / table) && fs::exists(want / table)) << table;
        const Rows eigenvalues = ReadTable(want / "eigenvalues.tsv");
        ExpectSameColumns(ReadTable(got / "eigenvalues.tsv"), eigenvalues, 1, 2, 1e-10, false,
                          "eigenvalues");
        ExpectSameText(ReadTable(got / "eigenvalues.tsv"), eigenvalues, 0, 1, "factors");
        const Rows scores = ReadTable(want / "scores.tsv");
        const std::size_t d = DescriptorColumns(scores);
        ExpectSameText(ReadTable(got / "scores.tsv"), scores, 0, d, "scores' samples");
        ExpectSameColumns(ReadTable(got / "scores.tsv"), scores, d, scores[0].size(), 1e-8, true,
                          "scores");
        // An uncentred run has no T² and Q, on any number of ranks.
        ASSERT_EQ(fs::exists(got / "t2q.tsv"), fs::exists(want / "t2q.tsv"));
        if (!fs::exists(want / "t2q.tsv")) continue;
        const Rows t2q = ReadTable(want / "t2q.tsv");
        ExpectSameText(ReadTable(got / "t2q.tsv"), t2q, 0, 4, "T² and Q samples");
        ExpectSameColumns(ReadTable(got / "t2q.tsv"), t2q, 4, 6, 1e-8, false, "T² and Q");
        ExpectSameText(ReadTable(got / "t2q.tsv"), t2q, 6, t2q[0].size(), "T² and Q flags");
      }
    }
  }
};

// One suite a source, so that CTest runs them side by side.
class DistributedTallRun : public DistributedRun {};
class DistributedWideRun : public DistributedRun {};
class DistributedImageRun : public DistributedRun {};
class DistributedRunFailure : public DistributedRun {};

TEST_F(DistributedTallRun, EqualsTheSingleProcess) {
  // 2500 samples: one process takes the block route, 2048 samples a block, so
  // the ranks' shares end inside its blocks.
  CompareRuns(WriteCounts("tall.dat", 2500, 12, 21), {});
}

TEST_F(DistributedWideRun, EqualsTheSingleProcess) {
  CompareRuns(WriteCounts("wide.dat", 30, 400, 22), {});
}

TEST_F(DistributedImageRun, EqualsTheSingleProcess) {
  // Every rank bins the spectra of the same file into its peak table, on unit
  // bins and on the peaks picked from the mean spectrum (peaks.txt).
  const std::string image = WriteImage();
  CompareRuns(image, {"--peaks", "unit"});
  CompareRuns(image, {"--peaks", "auto:6"});
  EXPECT_TRUE(fs::exists(folder_.File("t3/peaks.txt")));
}

TEST_F(DistributedRunFailure, OneRanksErrorStopsAllAndWritesNothing) {
  // The last sample is no count: under Poisson scaling only the rank whose
  // share holds it fails its first pass.
  const std::string data = WriteCounts("bad.dat", 60, 5, 23);
  std::string text = ReadBytes(folder_.File(data));
  const std::size_t last = text.rfind('\t');
  text.replace(last + 1, text.size() - last - 1, "-5\r\n");
  WriteBytes(folder_.File(data), text);
  for (int ranks : {2, 3}) {
    SCOPED_TRACE(std::to_string(ranks) + " ranks");
    fs::create_directories(folder_.File("out"));
    const ProcessOutcome o = RunVantor(
        Dir(), ranks, {"--scaling", "poisson", "--tables", "out", "-o", "out/r.out", data});
    EXPECT_NE(o.status, 0);
    const std::string failing = "rank " + std::to_string(ranks - 1);
    EXPECT_NE(o.err.find(failing + ": "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("\"s60.ita\" on line 61"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Stopped: " + failing + " of " + std::to_string(ranks)), std::string::npos)
        << o.err;
    EXPECT_TRUE(fs::is_empty(folder_.File("out")));
    EXPECT_EQ(o.out, "");
  }
}

}  // namespace
}  // namespace vantor
