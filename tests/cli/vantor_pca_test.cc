// vantor-pca run as a process: outputs, files and exit codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/compute/prepare.h"
#include "analysis/run/classic_call_forms.h"
#include "data/readers.h"
#include "tests/cli/process.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using Outcome = ProcessOutcome;

// Each test runs the program in a scratch folder of its own (tests/cli/process.h).
class CliTest : public ::testing::Test {
 protected:
  fs::path File(const std::string& name) const { return folder_.File(name); }
  Outcome Run(const std::vector<std::string>& args,
              const std::vector<std::string>& env = {"LC_ALL=C"}) {
    return folder_.Run(args, env);
  }

 private:
  ScratchProcessFolder folder_;
};

// A tabbed file: A and K vary a lot, B a little (S.D. 0.1), C is constant.
std::string TabbedData(char point = '.') {
  std::string header = "Filename\tIon\tSample\tComment";
  for (int d = 5; d <= 13; ++d)
    header += "\tD" + std::to_string(d);
  header += "\tA\tB\tC\tK\r\n";
  const char* rows[] = {"12.5\t3.1\t7\t40", "20\t3.3\t7\t10", "3\t3.1\t7\t25", "9.25\t3.3\t7\t2"};
  std::string text = header;
  int i = 0;
  for (const char* row : rows) {
    std::string values = row;
    for (char& c : values)
      if (c == '.') c = point;
    ++i;
    text += "run" + std::to_string(i) + ".ita\t+\tS" + std::to_string(i) +
            "\t\t\t\t\t\t\t\t\t\t\t" + values + "\r\n";
  }
  return text;
}

// The report the core writes for the same steps, for comparison byte for byte.
std::string CoreReport(const fs::path& data, const fs::path& report, bool prepare, double limit,
                       bool log, bool normalise, char separator = '.') {
  DataSet d;
  d.DataPath = data.string();
  ReadDataFile(d, separator);
  if (prepare) PrepareData(d.NumSamples, d.NumVars, d.VarNames, d.Values, limit, log);
  PrepareData(d.NumSamples, d.NumVars, d.VarNames, d.Values, 0.01, false);
  EXPECT_EQ(CalculatePca(d.NumSamples, d.Values, d.NumVars, normalise, d.VarNames, report.string(),
                         d.FileNames, d.Ions, d.Samples, d.Comments),
            PcaOutcome::Converged);
  return ReadFile(report);
}

TEST_F(CliTest, HelpAndVersion) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vantor-pca [options] DATAFILE\n", 0), 0u);
  EXPECT_EQ(help.err, "");
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("vantor-pca ")) << version.out;
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1);
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndAOneLineHint) {
  WriteFile(File("d.dat"), TabbedData());
  std::vector<std::vector<std::string>> cases = {
      {},
      {"--sd-limit", "abc", "d.dat"},
      {"--sd-limit", "0,5", "d.dat"},
      {"--sd-limit", "", "d.dat"},
      {"--sd-limit", "nan", "d.dat"},
      {"--sd-limit", "1e999", "d.dat"},
      {"d.dat", "--sd-limit"},
      {"--frobnicate", "d.dat"},
      {"d.dat", "e.dat"},
      {"--decimal-separator", "ab", "d.dat"},
      {"--log=yes", "d.dat"},
      {"-o"},
  };
  for (const auto& args : cases) {
    Outcome o = Run(args);
    std::string shown = args.empty() ? "(none)" : args[0];
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_TRUE(o.err.starts_with("vantor-pca: ")) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
  EXPECT_FALSE(fs::exists(File("d.out")));
}

#if !VANTOR_MPI
// A build without MPI names the option that would build --distributed, and
// runs nothing.
TEST_F(CliTest, DistributedIsRefusedWithoutMpi) {
  WriteFile(File("d.dat"), TabbedData());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--distributed", "d.dat"},
        std::vector<std::string>{"--scaling", "poisson", "--distributed", "--tables", ".",
                                 "d.dat"}}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "vantor-pca: this vantor-pca was built without MPI; configure it with "
              "-DVANTOR_MPI=ON to run --distributed\n");
  }
  EXPECT_FALSE(fs::exists(File("d.out")));
  EXPECT_FALSE(fs::exists(File("scores.tsv")));
}
#endif

TEST_F(CliTest, WritesTheReportTheWindowWouldAndSummarises) {
  WriteFile(File("run.1.dat"), TabbedData());
  Outcome o = Run({"run.1.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(ReadFile(File("run.1.out")),
            CoreReport(File("run.1.dat"), File("ref.out"), false, 0, false, true));
  EXPECT_NE(o.out.find("Report written to run.1.out\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Samples: 4; variables used: 3 of 300 read\n"), std::string::npos);
  EXPECT_NE(o.out.find("Dropped by Calculate (S.D. limit 0.01): C, and 296 unnamed variables\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("Component"), std::string::npos);
  // Three components whose percentages add up to 100.
  EXPECT_NE(o.out.find("F3"), std::string::npos);
  EXPECT_NE(o.out.find(" 100.00\n"), std::string::npos) << o.out;
}

// With a method, --sd-limit is the method's filter alone, on the normalised
// values: C, constant in counts, varies once each spectrum is divided by its
// total (S.D. 0.078) and stays; B drops (0.038). Preparing the counts first
// would have dropped C before the totals were taken. The summary counts the
// file's four variables, not the room a tabbed read keeps beyond them.
TEST_F(CliTest, AMethodRunsLimitFiltersTheNormalisedValuesOnly) {
  WriteFile(File("d.dat"), TabbedData());
  Outcome o = Run({"--sample-norm", "total", "--sd-limit", "0.05", "--tables", ".", "d.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Samples: 4; variables used: 3 of 4 read\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Dropped by the method's variable filter: B\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("Prepare data"), std::string::npos) << o.out;
  const std::string loadings = ReadFile(File("loadings.tsv"));
  for (const char* name : {"\r\nA\t", "\r\nC\t", "\r\nK\t"})
    EXPECT_NE(loadings.find(name), std::string::npos) << name;
  EXPECT_EQ(loadings.find("\r\nB\t"), std::string::npos);
}

TEST_F(CliTest, OptionsReachTheCalculation) {
  WriteFile(File("d.dat"), TabbedData());
  struct Case {
    std::vector<std::string> args;
    bool prepare;
    double limit;
    bool log, normalise;
    const char* dropped;
  } cases[] = {
      {{"--sd-limit", "0.5"}, true, 0.5, false, true, "Prepare data (S.D. limit 0.5): B, C, and"},
      {{"--sd-limit=+5e-1"}, true, 0.5, false, true, "Prepare data (S.D. limit 0.5): B, C, and"},
      {{"--log"}, true, 0.01, true, true, "Prepare data (S.D. limit 0.01, log transform): "},
      {{"--no-normalise"}, false, 0, false, false, "Calculate (S.D. limit 0.01): C, and"},
      {{"--log", "--sd-limit", "0.2", "--no-normalise"},
       true,
       0.2,
       true,
       false,
       "Prepare data (S.D. limit 0.2, log transform): "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "mine.out", "d.dat"});
    Outcome o = Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadFile(File("mine.out")),
              CoreReport(File("d.dat"), File("ref.out"), c.prepare, c.limit, c.log, c.normalise))
        << c.args[0];
    EXPECT_NE(o.out.find(std::string("Dropped by ") + c.dropped), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(File("d.out")));
  }
}

TEST_F(CliTest, QuietPrintsNothing) {
  WriteFile(File("d.dat"), TabbedData());
  Outcome o = Run({"--quiet", "d.dat"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(fs::exists(File("d.out")));
}

TEST_F(CliTest, DecimalSeparator) {
  WriteFile(File("comma.dat"), TabbedData(','));
  // With "," the values convert as they do with "." in the other file.
  Outcome o = Run({"--decimal-separator", ",", "-o", "comma.out", "comma.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadFile(File("comma.out")),
            CoreReport(File("comma.dat"), File("ref.out"), false, 0, false, true, ','));
  EXPECT_NE(ReadFile(File("comma.out")).find("   12.5000\t"), std::string::npos);
  // The C locale's "." leaves "12,5" unconverted; since "," reads every value
  // that did not read, the run stops there and says how to read the file.
  o = Run({"-o", "point.out", "comma.dat"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "6 values of \"comma.dat\" did not read as numbers with the decimal separator \".\", "
            "and every one of them reads with \",\": give --decimal-separator , to read the file "
            "with it.\n");
  EXPECT_FALSE(fs::exists(File("point.out")));
  // A value that no separator reads leaves the warning alone.
  WriteFile(File("mixed.dat"),
            TabbedData(',') + "run5.ita\t+\tS5" + std::string(11, '\t') + "x\t1\t2\t3\r\n");
  o = Run({"-o", "mixed.out", "mixed.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.rfind("Warning: 7 values could not be read as numbers", 0), 0u) << o.err;
}

// Under a decimal-comma regional setting a table written with "." stops the
// run with the hint, as "," under the C locale does.
TEST_F(CliTest, ATableOfTheOtherRegionalSettingStopsTheRun) {
  const char* comma[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  std::string found;
  for (const char* name : comma)
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = name;
      break;
    }
  std::setlocale(LC_NUMERIC, "C");
  if (found.empty()) GTEST_SKIP() << "no locale with a decimal comma installed";
  WriteFile(File("point.dat"), TabbedData());
  Outcome o = Run({"-o", "p.out", "point.dat"}, {"LC_ALL=" + found});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("\"point.dat\""), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("--decimal-separator ."), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(fs::exists(File("p.out")));
  // Told which separator, the same run reads the file.
  o = Run({"--decimal-separator", ".", "-o", "p.out", "point.dat"}, {"LC_ALL=" + found});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(ReadFile(File("p.out")).find("   12.5000\t"), std::string::npos);
}

// A file without samples stops before the analysis, with nothing written.
TEST_F(CliTest, AFileWithoutSamplesIsRefusedBeforeTheAnalysis) {
  const std::string header = TabbedData().substr(0, TabbedData().find('\n') + 1);
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> args;
  } cases[] = {
      {"header.dat", header, {}},
      {"zero.txt", "T\n2\nA\nB\n0\n", {}},
      {"header.dat", header, {"--scaling", "pareto"}},
      {"header.dat", header, {"--sd-limit", "0.1", "--log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(File(c.name), c.text);
    std::vector<std::string> args = c.args;
    args.push_back(c.name);
    Outcome o = Run(args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "The data file holds no samples: \"" + std::string(c.name) + "\"\n");
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(File(fs::path(c.name).replace_extension(".out"))));
  }
}

TEST_F(CliTest, RegionalSeparatorIsTheDefault) {
  const char* comma[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  std::string found;
  for (const char* name : comma)
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      found = name;
      break;
    }
  std::setlocale(LC_NUMERIC, "C");
  if (found.empty()) GTEST_SKIP() << "no locale with a decimal comma installed";
  WriteFile(File("comma.dat"), TabbedData(','));
  Outcome o = Run({"-o", "c.out", "comma.dat"}, {"LC_ALL=" + found});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(ReadFile(File("c.out")).find("   12.5000\t"), std::string::npos);
  // The summary and the report keep ".".
  EXPECT_NE(o.out.find("."), std::string::npos);
}

TEST_F(CliTest, ErrorsAsTheWindowShowsThem) {
  WriteFile(File("d.dat"), TabbedData());
  WriteFile(File("bad.txt"), "title\n2\nA\nB\n1\n1.5 x\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"missing.dat"}, "File not found.\n"},
      {{"-o", "no/such/dir/r.out", "d.dat"}, "Invalid filename.\n"},
      {{"-o", ".", "d.dat"}, "File access denied.\n"},
      {{"bad.txt"}, "Invalid numeric input in \"bad.txt\" at line 6, column 5.\n"},
  };
  for (const Case& c : cases) {
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 1) << c.args[0];
    EXPECT_EQ(o.err, c.message);
    EXPECT_EQ(o.out, "");
  }
  EXPECT_FALSE(fs::exists(File("missing.out")));
  EXPECT_FALSE(fs::exists(File("bad.out")));
}

TEST_F(CliTest, FewerThanTwoSamplesOrVariablesEndTheRunWithoutAReport) {
  // One variable, constant: the preparation keeps it as the only one, and its
  // S.D. of 0 used to end in a floating-point error, or, centred only, in a
  // report of zeros; one sample has no spread at all.
  WriteFile(File("flat.txt"), "title\n1\nA\n2\n5\n5\n");
  WriteFile(File("one.txt"), "title\n2\nA\nB\n1\n5 6\n");
  WriteFile(File("flat.out"), "older");
  const std::string oneVariable =
      "Only one variable is left to analyse after Calculate (S.D. limit 0.01): an analysis "
      "needs at least two.\n";
  const std::string oneSample = "Only one sample to analyse: an analysis needs at least two.\n";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"flat.txt"}, oneVariable},
      {{"--no-normalise", "flat.txt"}, oneVariable},
      {{"-o", "one.out", "one.txt"}, oneSample},
      {{"--scaling", "pareto", "-o", "one.out", "one.txt"}, oneSample},
  };
  for (const auto& c : cases) {
    Outcome o = Run(c.args);
    EXPECT_EQ(o.status, 1) << c.args[0];
    EXPECT_EQ(o.err, c.message);
  }
  EXPECT_EQ(ReadFile(File("flat.out")), "older");
  EXPECT_FALSE(fs::exists(File("one.out")));
}

TEST_F(CliTest, DataPathsThatAreNoFileFailAtOnceAndNamesAreShownEscaped) {
  // A FIFO without a writer would hold a blocking open for ever; /dev/zero never ends.
  const std::string fifo = "p\x1b[2J.dat";
  ASSERT_EQ(::mkfifo(File(fifo).c_str(), 0600), 0);
  struct Case {
    std::string path, shownPath, kind;
  } cases[] = {{fifo, "p\\x1b[2J.dat", "a FIFO"}, {"/dev/zero", "/dev/zero", "a character device"}};
  for (const Case& c : cases) {
    Outcome o = Run({c.path});
    EXPECT_EQ(o.status, 1) << c.shownPath;
    EXPECT_EQ(o.err, "Cannot read \"" + c.shownPath + "\": it is " + c.kind +
                         ", and only a regular file can be read as data.\n");
    EXPECT_EQ(o.out, "");
  }
  // A name with control characters reaches the report as it is, the terminal escaped.
  const std::string name = "e\x1b]0;x\x07";
  WriteFile(File(name + ".dat"), TabbedData());
  Outcome o = Run({name + ".dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Report written to e\\x1b]0;x\\x07.out\n"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
  EXPECT_TRUE(fs::exists(File(name + ".out")));
}

// The shipped examples: both formats hold the same spectra, so their analyses agree.
TEST_F(CliTest, ExamplesInBothFormats) {
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "VANTOR_SOURCE_DIR is not set";
  fs::copy_file(fs::path(root) / "examples/ions.dat", File("ions.dat"));
  fs::copy_file(fs::path(root) / "examples/ions.txt", File("ions.txt"));
  Outcome tabbed = Run({"ions.dat"});
  ASSERT_EQ(tabbed.status, 0) << tabbed.err;
  EXPECT_NE(tabbed.out.find("Samples: 36; variables used: 32 of 300 read\n"), std::string::npos)
      << tabbed.out;
  EXPECT_NE(tabbed.out.find("F10 "), std::string::npos);
  Outcome plain = Run({"-o", "plain.out", "ions.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  auto eigenvalues = [](const std::string& report) {
    std::size_t at = report.find("\r\nEigenvalues of correlation matrix\t");
    return at == std::string::npos ? std::string()
                                   : report.substr(at, report.find('\n', at + 2) - at);
  };
  std::string fromTabbed = eigenvalues(ReadFile(File("ions.out")));
  EXPECT_FALSE(fromTabbed.empty());
  EXPECT_EQ(fromTabbed, eigenvalues(ReadFile(File("plain.out"))));
}

}  // namespace

TEST_F(CliTest, PlotsGoIntoTheFolderAsSvg) {
  WriteFile(File("d.dat"), TabbedData());
  fs::create_directory(File("pictures"));
  Outcome o = Run({"--quiet", "--plots", "pictures", "d.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  // No XDG_RUNTIME_DIR in the environment, and yet Qt has nothing to say.
  EXPECT_EQ(o.err, "");
  // Three variables survive the preparation, so three loadings pictures.
  for (const char* name : {"scree.svg", "scores.svg", "loadings-F1.svg", "loadings-F2.svg",
                           "loadings-F3.svg", "influence.svg", "biplot.svg"}) {
    std::string svg = ReadFile(File("pictures") / name);
    EXPECT_NE(svg.find("<svg"), std::string::npos) << name;
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << name;
  }
  EXPECT_FALSE(fs::exists(File("pictures") / "loadings-F4.svg"));

  // A folder that does not exist is a usage error, found before the report is written.
  fs::remove(File("d.out"));
  o = Run({"--quiet", "--plots", "missing", "d.dat"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "vantor-pca: --plots folder \"missing\" does not exist (try \"vantor-pca --help\")\n");
  EXPECT_FALSE(fs::exists(File("d.out")));
}

// The scores take colour and marker from a further descriptor column named by
// its heading; a heading the file lacks stops the run before anything is written.
TEST_F(CliTest, PlotColourByAHeadingOfTheDataFile) {
  std::string text = "Filename\tIon\tSample\tComment\tDate\tStage";
  for (int d = 7; d <= 13; ++d)
    text += "\tD" + std::to_string(d);
  text += "\tA\tB\tK\r\n";
  const char* rows[] = {"12.5\t3.1\t40", "20\t3.8\t10", "3\t3.1\t25", "9.25\t3.3\t2"};
  for (int i = 1; i <= 4; ++i) {
    text += "run" + std::to_string(i) + ".ita\t+\tS" + std::to_string(i) + "\t\t\t" +
            (i % 2 ? "early-stage" : "late-stage") + "\t\t\t\t\t\t\t\t" + rows[i - 1] + "\r\n";
  }
  WriteFile(File("d.dat"), text);
  fs::create_directory(File("pictures"));
  Outcome o = Run({"--quiet", "--plots", "pictures", "--plot-colour", "STAGE", "d.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string svg = ReadFile(File("pictures") / "scores.svg");
  EXPECT_NE(svg.find("early-stage"), std::string::npos);
  EXPECT_NE(svg.find("late-stage"), std::string::npos);

  fs::remove(File("d.out"));
  fs::remove_all(File("pictures"));
  fs::create_directory(File("pictures"));
  o = Run({"--quiet", "--plots", "pictures", "--plot-colour", "Phase", "d.dat"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "--plot-colour: the data file has no descriptor column headed \"Phase\" (columns 5 to "
            "13 are headed Date, Stage, D7, D8, D9, D10, D11, D12, D13)\n");
  EXPECT_FALSE(fs::exists(File("d.out")));
  EXPECT_TRUE(fs::is_empty(File("pictures")));
}

}  // namespace vantor
