// vantor-pca's T² and Q summary, --save-model and --apply, run as processes on a
// small table and on the ToF-SIMS example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/process.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

using Table = std::vector<std::vector<std::string>>;

// Tab-separated lines ending CR LF, as cells.
Table Cells(const std::string& text) {
  Table rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline has removed the LF; dropping the CR as well lets both kinds of line end give the
    // same cells.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    // A tab ends a cell, and the text after the last tab is added below. A line with n tabs thus
    // gives n + 1 cells, and an empty line gives one empty cell.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

// Without VANTOR_SOURCE_DIR this returns an empty string, which SetUp turns into a skip.
std::string Fixture(const std::string& name) {
  const char* root = std::getenv("VANTOR_SOURCE_DIR");
  return root ? ReadBytes(fs::path(root) / "tests/data/fixtures" / name) : "";
}

// The line of `out` that starts with `prefix`, without the prefix and newline.
std::string LineAfter(const std::string& out, const std::string& prefix) {
  const std::size_t at = out.find(prefix);
  // The returned text names the prefix, so a failed comparison shows which line was absent.
  if (at == std::string::npos) return "(no line \"" + prefix + "\")";
  const std::size_t from = at + prefix.size();
  // If no newline follows, find gives npos, and the length is still large enough for substr to run
  // to the end.
  return out.substr(from, out.find('\n', from) - from);
}

// The sample names listed on the "Beyond the 99 % limits: " line.
std::set<std::string> NamesBeyond(const std::string& out) {
  std::string list = LineAfter(out, "Beyond the 99 % limits: ");
  std::set<std::string> names;
  if (list == "none") return names;
  std::size_t start = 0;
  // Takes one "name (reason)" entry at a time. In "a (x), b (y)" the first pass finds " (" at 1
  // and ")" at 4, keeps "a" and goes on at 7; the second keeps "b" and moves past the end. A name
  // must not itself contain " (".
  while (start < list.size()) {
    const std::size_t open = list.find(" (", start);
    names.insert(list.substr(start, open - start));
    const std::size_t close = list.find(")", open);
    start = close + (close + 1 < list.size() ? 3 : 1);  // past "), "
  }
  return names;
}

// The file names whose T² or Q is flagged at 99 % in a t2q.tsv.
std::set<std::string> FlaggedAt99(const Table& t2q) {
  std::set<std::string> names;
  // Row 0 holds the headings. Columns 7 and 9 are the 99 % flags; their 95 % partners stand just
  // before them, in 6 and 8.
  for (std::size_t j = 1; j < t2q.size(); ++j)
    if (t2q[j][7] == "yes" || t2q[j][9] == "yes") names.insert(t2q[j][0]);
  return names;
}

// Every number column of two tables of the same shape agrees to `relative` of
// the column's largest magnitude; text columns are equal.
void ExpectSameTable(const Table& got, const Table& want, std::size_t firstNumber,
                     double relative) {
  // A failed ASSERT leaves only this function, so the calling test goes on with its next step.
  ASSERT_EQ(got.size(), want.size());
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got[0], want[0]);
  for (std::size_t c = 0; c < want[0].size(); ++c) {
    // The tolerance follows the column and not the single value. In a column reaching 50, a
    // relative 1e-12 allows 5e-11 even for a score near zero, where rounding alone would break a
    // limit based on its own size. A column of zeros must match exactly.
    double size = 0;
    for (std::size_t j = 1; j < want.size(); ++j)
      if (c >= firstNumber) size = std::max(size, std::fabs(std::stod(want[j][c])));
    for (std::size_t j = 1; j < want.size(); ++j) {
      // Guards the indexing below: a row that is too short stops the comparison before it is read
      // past its end.
      ASSERT_EQ(got[j].size(), want[j].size());
      if (c < firstNumber)
        EXPECT_EQ(got[j][c], want[j][c]);
      else
        EXPECT_NEAR(std::stod(got[j][c]), std::stod(want[j][c]), relative * size)
            << want[0][c] << " of " << want[j][0];
    }
  }
}

// The example with one header name replaced, or with one more column.
std::string Renamed(const std::string& text, const std::string& from, const std::string& to) {
  // The tabs on both sides make only a whole name match, so Pt is not found inside a longer one. A
  // name at the very start or end of the header line is not matched either, and the text then
  // comes back unchanged.
  const std::size_t at = text.find("\t" + from + "\t");
  return at == std::string::npos ? text
                                 : text.substr(0, at + 1) + to + text.substr(at + 1 + from.size());
}

// Adds one cell to each line: the name to the header, then 100, 107, 114, 121 and 128 in turn, so
// the new variable is not constant. The line keeps its own kind of line end.
std::string WithExtraColumn(const std::string& text, const std::string& name) {
  std::istringstream lines(text);
  std::string line, out;
  bool header = true;
  int i = 0;
  while (std::getline(lines, line)) {
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    out +=
        line + "\t" + (header ? name : std::to_string(100 + 7 * (i++ % 5))) + (cr ? "\r\n" : "\n");
    header = false;
  }
  return out;
}

// Gives each test its own folder with the example as ex.dat and two empty subfolders: run takes
// the tables of the run that saves a model, and new those of --apply. If new is still empty after
// a refused --apply, no table was written.
class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    example_ = Fixture("tofsims_rupt_rupd.dat");
    // Skipping here also keeps the test body from running, so no test works on an empty example.
    if (example_.empty()) GTEST_SKIP() << "VANTOR_SOURCE_DIR is not set";
    WriteBytes(scratch_.File("ex.dat"), example_);
    fs::create_directory(scratch_.File("run"));
    fs::create_directory(scratch_.File("new"));
  }

  // A unit-variance method run of ex.dat that saves m.json and its tables in run/.
  ProcessOutcome SaveModel(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--scaling", "unit",         "--tables",
                                     "run",       "--save-model", "m.json"};
    // Further options go before ex.dat, which stays the last argument.
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("ex.dat");
    return scratch_.Run(args);
  }

  bool NewIsEmpty() const { return fs::is_empty(scratch_.File("new")); }

  ScratchProcessFolder scratch_;
  std::string example_;
};

}  // namespace

TEST_F(ModelsTest, AModelAppliedToItsOwnFileScoresAsTheRun) {
  const ProcessOutcome saved = SaveModel();
  ASSERT_EQ(saved.status, 0) << saved.err;
  // Only the rule is pinned; the number of components before it comes from the data.
  EXPECT_TRUE(
      LineAfter(saved.out, "Components kept: ").ends_with(" (eigenvalues above 1 (Kaiser's rule))"))
      << saved.out;
  EXPECT_NE(saved.out.find("Model saved to m.json\n"), std::string::npos) << saved.out;
  const Table runT2q = Cells(ReadBytes(scratch_.File("run/t2q.tsv")));
  // One heading line and 40 samples.
  ASSERT_EQ(runT2q.size(), 41u);
  // The printed summary and the table must name the same samples.
  EXPECT_EQ(NamesBeyond(saved.out), FlaggedAt99(runT2q)) << saved.out;

  // The first run left this report. It has to go, or the check below could not tell whether
  // --apply writes one.
  fs::remove(scratch_.File("ex.out"));
  const ProcessOutcome applied = scratch_.Run({"--apply", "m.json", "--tables", "new", "ex.dat"});
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_FALSE(fs::exists(scratch_.File("ex.out"))) << "apply wrote a report";
  EXPECT_EQ(applied.err, "");
  EXPECT_EQ(LineAfter(applied.out, "Samples scored: "), "40 of ex.dat");
  EXPECT_EQ(LineAfter(applied.out, "Components kept: "), LineAfter(saved.out, "Components kept: "));
  EXPECT_NE(applied.out.find("Limits for new samples (99 %): T\xC2\xB2 "), std::string::npos);

  // Columns 0 to 3 are descriptors and are compared as text; the scores begin at column 4.
  ExpectSameTable(Cells(ReadBytes(scratch_.File("new/scores.tsv"))),
                  Cells(ReadBytes(scratch_.File("run/scores.tsv"))), 4, 1e-12);
  const Table newT2q = Cells(ReadBytes(scratch_.File("new/t2q.tsv")));
  ASSERT_EQ(newT2q.size(), 41u);
  // Only T² itself, in column 4, is compared with the saved run. New samples have limits of their
  // own, so the flags may differ; that is why the printed names are checked against newT2q further
  // down.
  for (std::size_t j = 1; j < 41; ++j) {
    const double t2 = std::stod(runT2q[j][4]);
    EXPECT_NEAR(std::stod(newT2q[j][4]), t2, 1e-12 * t2) << runT2q[j][0];
  }
  EXPECT_EQ(NamesBeyond(applied.out), FlaggedAt99(newT2q)) << applied.out;

  // The plain format of the same spectra: the same numbers, no descriptors.
  WriteBytes(scratch_.File("ex.txt"), Fixture("tofsims_rupt_rupd.txt"));
  fs::create_directory(scratch_.File("plain"));
  const ProcessOutcome plain = scratch_.Run({"--apply", "m.json", "--tables", "plain", "ex.txt"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  Table plainScores = Cells(ReadBytes(scratch_.File("plain/scores.tsv")));
  Table runScores = Cells(ReadBytes(scratch_.File("run/scores.tsv")));
  // Blanks the four descriptor cells in both tables, as the plain file has none to compare. The
  // heading row is left alone and must still agree.
  for (Table* t : {&plainScores, &runScores})
    for (std::size_t j = 1; j < t->size(); ++j)
      std::fill((*t)[j].begin(), (*t)[j].begin() + 4, "");
  ExpectSameTable(plainScores, runScores, 4, 1e-12);
}

// The new samples' pictures: every kind, on the model's factors.
TEST_F(ModelsTest, AnAppliedModelDrawsEveryPlotOfTheNewSamples) {
  ASSERT_EQ(SaveModel().status, 0);
  const ProcessOutcome applied =
      scratch_.Run({"--apply", "m.json", "--plots", "new", "--plot-colour", "comment", "ex.dat"});
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(applied.err, "");
  for (const char* name :
       {"scree.svg", "scores.svg", "loadings-F1.svg", "influence.svg", "biplot.svg"}) {
    const std::string svg = ReadBytes(scratch_.File("new") / name);
    EXPECT_NE(svg.find("</svg>"), std::string::npos) << name;
    EXPECT_EQ(svg.find("Nothing to plot"), std::string::npos) << name;
  }
  // The new samples are named by their file, and the model's own stand beside them.
  const std::string scores = ReadBytes(scratch_.File("new") / "scores.svg");
  EXPECT_NE(scores.find("Model samples"), std::string::npos);
  EXPECT_NE(scores.find("ex.dat"), std::string::npos);
}

TEST_F(ModelsTest, VariablesAreMatchedByName) {
  ASSERT_EQ(SaveModel().status, 0);
  // Missing: an error naming it, and nothing written.
  WriteBytes(scratch_.File("missing.dat"), Renamed(example_, "Pt", "Pt195"));
  const ProcessOutcome missing =
      scratch_.Run({"--apply", "m.json", "--tables", "new", "-o", "s.txt", "missing.dat"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "The data lack 1 variable of model file \"m.json\": \"Pt\"\n");
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(NewIsEmpty());
  EXPECT_FALSE(fs::exists(scratch_.File("s.txt")));

  // Extra: one notice, and the scores of the model's own variables.
  WriteBytes(scratch_.File("extra.dat"), WithExtraColumn(example_, "Si"));
  const ProcessOutcome extra =
      scratch_.Run({"--apply", "m.json", "--tables", "new", "-o", "s.txt", "extra.dat"});
  ASSERT_EQ(extra.status, 0) << extra.err;
  EXPECT_EQ(extra.err, "Notice: variables the model does not use, ignored: Si\n");
  ExpectSameTable(Cells(ReadBytes(scratch_.File("new/scores.tsv"))),
                  Cells(ReadBytes(scratch_.File("run/scores.tsv"))), 4, 1e-12);
  // -o keeps what was printed.
  EXPECT_EQ(ReadBytes(scratch_.File("s.txt")), extra.out);
}

// Names in Windows-1252, as many exports have them: the model stores them as
// UTF-8 and applies to the file itself and to a UTF-8 copy of it.
TEST_F(ModelsTest, AWindows1252NameSavesAsUtf8AndAppliesToTheFileAndItsUtf8Copy) {
  const std::string latin = Renamed(Renamed(example_, "CH3", "CH3 \xB5"), "Ru", "Ru \xB0");
  const std::string utf8 = Renamed(Renamed(example_, "CH3", "CH3 \xC2\xB5"), "Ru", "Ru \xC2\xB0");
  ASSERT_NE(latin, example_);
  WriteBytes(scratch_.File("ex.dat"), latin);
  WriteBytes(scratch_.File("copy.dat"), utf8);
  const ProcessOutcome saved = SaveModel();
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string model = ReadBytes(scratch_.File("m.json"));
  EXPECT_NE(model.find("\"CH3 \xC2\xB5\""), std::string::npos);
  EXPECT_NE(model.find("\"Ru \xC2\xB0\""), std::string::npos);

  const Table run = Cells(ReadBytes(scratch_.File("run/scores.tsv")));
  for (const char* data : {"ex.dat", "copy.dat"}) {
    SCOPED_TRACE(data);
    const ProcessOutcome applied = scratch_.Run({"--apply", "m.json", "--tables", "new", data});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.err, "");  // every name matched, none ignored
    ExpectSameTable(Cells(ReadBytes(scratch_.File("new/scores.tsv"))), run, 4, 1e-12);
  }
}

// A model file of an earlier build reads and scores its own spectra as inside.
TEST_F(ModelsTest, AVersion1FileOfAnEarlierBuildApplies) {
  const std::string earlier = Fixture("rupt_model_v1.json");
  ASSERT_FALSE(earlier.empty());
  std::istringstream lines(example_);
  std::string line, rupt;
  for (bool header = true; std::getline(lines, line); header = false)
    if (header || Cells(line)[0][2].starts_with("Ru-Pt")) rupt += line + "\n";
  WriteBytes(scratch_.File("rupt.dat"), rupt);
  WriteBytes(scratch_.File("earlier.json"), earlier);
  const ProcessOutcome applied =
      scratch_.Run({"--apply", "earlier.json", "--tables", "new", "rupt.dat"});
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(applied.err, "");
  EXPECT_EQ(LineAfter(applied.out, "Samples scored: "), "20 of rupt.dat");
  EXPECT_EQ(LineAfter(applied.out, "Beyond the 99 % limits: "), "none");
}

TEST_F(ModelsTest, ABrokenModelStopsTheRunBeforeAnythingIsWritten) {
  ASSERT_EQ(SaveModel().status, 0);
  const std::string good = ReadBytes(scratch_.File("m.json"));
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"another version", replaced("\"version\": 3", "\"version\": 4")},
      {"not JSON", "spectra\n"},
      {"sizes that disagree", replaced("\"means\": [", "\"means\": [1, ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(scratch_.File("bad.json"), c.text);
    const ProcessOutcome o =
        scratch_.Run({"--apply", "bad.json", "--tables", "new", "-o", "s.txt", "ex.dat"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("bad.json"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_TRUE(NewIsEmpty());
    EXPECT_FALSE(fs::exists(scratch_.File("s.txt")));
  }
}

TEST_F(ModelsTest, OptionsThatCannotGoTogetherAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--save-model", "m.json", "ex.dat"},  // classic run: no preprocessing record
      {"--save-model", "m.json", "--no-normalise", "ex.dat"},
      {"--save-model", "", "--scaling", "unit", "ex.dat"},
      {"--apply", "m.json", "--scaling", "unit", "ex.dat"},
      {"--apply", "m.json", "--sd-limit", "0.5", "ex.dat"},
      {"--apply", "m.json", "--log", "ex.dat"},
      {"--apply", "m.json", "--no-normalise", "ex.dat"},
      {"--apply", "m.json", "--components", "2", "ex.dat"},
      {"--apply", "m.json", "--save-model", "n.json", "ex.dat"},
      {"--apply", "", "ex.dat"},
      {"--scaling", "centre", "--centre", "no", "ex.dat"},
      {"--apply", "m.json", "--centre", "yes", "ex.dat"},
  };
  for (const auto& args : cases) {
    const ProcessOutcome o = scratch_.Run(args);
    EXPECT_EQ(o.status, 2) << args[0] << " " << args[2];
    EXPECT_TRUE(o.err.starts_with("vantor-pca: ")) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  }
  const ProcessOutcome classic = scratch_.Run({"--save-model", "m.json", "ex.dat"});
  EXPECT_NE(classic.err.find("choose a method, e.g. --scaling unit"), std::string::npos)
      << classic.err;
  const ProcessOutcome uncentred =
      scratch_.Run({"--centre", "no", "--scaling", "centre", "ex.dat"});
  EXPECT_NE(uncentred.err.find("centring is that scaling's only step"), std::string::npos)
      << uncentred.err;
  EXPECT_FALSE(fs::exists(scratch_.File("ex.out")));
  EXPECT_FALSE(fs::exists(scratch_.File("m.json")));
}

TEST_F(ModelsTest, AModelNeverReplacesTheDataTheReportOrAFolder) {
  // The two spellings of ex.dat must be seen as one file. ex.out is the report's default name and
  // does not exist yet, so that clash has to be found without a file on disk.
  const struct {
    const char* target;
    const char* says;
  } cases[] = {
      {"ex.dat", "would replace the data file"},
      {"./ex.dat", "would replace the data file"},
      {"ex.out", "and the report \"ex.out\" name the same file"},
      {"run", "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const ProcessOutcome o =
        scratch_.Run({"--scaling", "unit", "--save-model", c.target, "ex.dat"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    // Compared in full, so even a partly overwritten data file would show.
    EXPECT_EQ(ReadBytes(scratch_.File("ex.dat")), example_);
    EXPECT_FALSE(fs::exists(scratch_.File("ex.out")));
  }
}

TEST_F(ModelsTest, TheSummaryOfARunNamesTheComponentsAndTheSamplesBeyondTheLimits) {
  // A text that starts with a space pins only the rule, since the number before it depends on the
  // data. Where the user chooses the number, it is pinned too.
  const struct {
    std::vector<std::string> args;
    const char* components;  // nullptr: T² and Q are not available
  } cases[] = {
      {{}, " (eigenvalues above 1 (Kaiser's rule))"},
      {{"--components", "2"}, "2 (chosen by the user)"},
      {{"--scaling", "centre"}, " (fewest factors reaching 90 % of the variance)"},
      {{"--scaling", "pareto", "--components", "3"}, "3 (chosen by the user)"},
      {{"--no-normalise"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "classic" : c.args[0]);
    // Emptied for each case, because a t2q.tsv left by an earlier one would make the last case
    // fail its check that none exists.
    fs::remove_all(scratch_.File("run"));
    fs::create_directory(scratch_.File("run"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--tables", "run", "ex.dat"});
    const ProcessOutcome o = scratch_.Run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    // The run itself still succeeds here. Only the T² and Q part falls away: the summary gives the
    // reason, lists no components, and no t2q.tsv is written.
    if (c.components == nullptr) {
      EXPECT_NE(o.out.find("T\xC2\xB2 and Q: not available (T\xC2\xB2 and Q need scores whose"),
                std::string::npos)
          << o.out;
      EXPECT_EQ(o.out.find("Components kept"), std::string::npos);
      EXPECT_FALSE(fs::exists(scratch_.File("run/t2q.tsv")));
      continue;
    }
    const std::string kept = LineAfter(o.out, "Components kept: ");
    EXPECT_TRUE(kept.ends_with(c.components)) << kept;
    const Table t2q = Cells(ReadBytes(scratch_.File("run/t2q.tsv")));
    ASSERT_EQ(t2q.size(), 41u);
    // Holds for each way of choosing the components: the summary and the table come to the same
    // samples.
    EXPECT_EQ(NamesBeyond(o.out), FlaggedAt99(t2q)) << o.out;
    // The 95 % flag is implied by the 99 % one.
    for (std::size_t j = 1; j < t2q.size(); ++j) {
      if (t2q[j][7] == "yes") {
        EXPECT_EQ(t2q[j][6], "yes");
      }
      if (t2q[j][9] == "yes") {
        EXPECT_EQ(t2q[j][8], "yes");
      }
    }
  }
  const ProcessOutcome tooMany = scratch_.Run({"--components", "14", "ex.dat"});
  // A well-formed count that is too large for these data ends with status 1, not with the 2 of a
  // usage error.
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_NE(tooMany.err.find("Number of components: 14 is out of range"), std::string::npos)
      << tooMany.err;
}

}  // namespace vantor
