// The command line's parts on their own: option checks, terminal escaping and
// the warnings of a read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/apply_summary.h"
#include "cli/name_list.h"
#include "cli/options.h"
#include "cli/summary.h"
#include "cli/terminal_text.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

// ParseOptions on "vantor-pca <args> d.dat".
Options Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vantor-pca");
  args.push_back("d.dat");
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// Needs at least two arguments, because the failure text reads args[0] and args[1].
void ExpectUsageError(const std::vector<std::string>& args, const std::string& message) {
  try {
    Parse(args);
    ADD_FAILURE() << "accepted " << args[0] << " " << args[1];
  } catch (const UsageError& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// Any method option makes a method run; --centre and --eigen each go to their
// own record, and a method CheckMethod refuses is a usage error before any work.
TEST(Options, MethodChoicesAndTheirRefusals) {
  EXPECT_FALSE(Parse({}).Analysis.has_value());
  const struct {
    std::vector<std::string> args;
    Method::Scaling scaling;
    bool centre;
    Decomposition::Solver solver;
  } accepted[] = {
      {{"--scaling", "pareto"}, Method::Scaling::Pareto, true, Decomposition::Solver::Precise},
      {{"--centre", "no"}, Method::Scaling::Unit, false, Decomposition::Solver::Precise},
      {{"--centre=yes", "--scaling", "centre"},
       Method::Scaling::Centre,
       true,
       Decomposition::Solver::Precise},
      {{"--centre", "no", "--scaling", "root-mean", "--eigen", "classic"},
       Method::Scaling::RootMean,
       false,
       Decomposition::Solver::Classic},
      {{"--eigen", "classic"}, Method::Scaling::Unit, true, Decomposition::Solver::Classic},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Options o = Parse(c.args);
    ASSERT_TRUE(o.Analysis.has_value());
    EXPECT_EQ(o.Analysis->scaling, c.scaling);
    EXPECT_EQ(o.Analysis->centre, c.centre);
    EXPECT_EQ(o.Decompose.solver, c.solver);
  }
  ExpectUsageError({"--centre", "maybe"}, "Unknown centring \"maybe\": expected yes or no");
  ExpectUsageError({"--centre", "no", "--scaling", "centre"},
                   "Scaling \"centre\" cannot go without centring: centring is that scaling's "
                   "only step");
  ExpectUsageError({"--scaling", "centre", "--centre=no"},
                   "Scaling \"centre\" cannot go without centring: centring is that scaling's "
                   "only step");
  ExpectUsageError({"--transform", "sqrt", "--scaling", "poisson"},
                   "Poisson scaling applies to counts: it cannot follow the square-root transform");
  ExpectUsageError({"--scaling", "unit", "--sd-limit", "-1"},
                   "Variable filter: S.D. limit must be a number of at least 0, not -1");
}

// --distributed is a method run with the compact report: the classic choices
// (with the user's S.D. limit) when no method is given; what it cannot honour
// is refused before any rank starts work.
TEST(Options, DistributedRunsAMethodWithTheCompactReport) {
  const Options plain = Parse({"--distributed"});
  EXPECT_TRUE(plain.Distributed);
  ASSERT_TRUE(plain.Analysis.has_value());
  EXPECT_EQ(plain.Analysis->scaling, Method::Scaling::Unit);
  EXPECT_EQ(plain.Analysis->sdLimit, kCalculateSDLimit);
  EXPECT_EQ(plain.Report, ReportLayout::Compact);
  EXPECT_FALSE(plain.RunsPrepare());
  const Options limited = Parse({"--distributed", "--sd-limit", "0.5"});
  ASSERT_TRUE(limited.Analysis.has_value());
  EXPECT_EQ(limited.Analysis->sdLimit, 0.5);
  EXPECT_FALSE(limited.RunsPrepare());
  const Options poisson = Parse({"--scaling", "poisson", "--distributed"});
  EXPECT_EQ(poisson.Analysis->scaling, Method::Scaling::Poisson);
  EXPECT_FALSE(Parse({}).Distributed);

  ExpectUsageError({"--distributed", "--report", "full"},
                   "--distributed writes the compact report; --report full cannot be used");
  ExpectUsageError({"--distributed", "--regions", "r.regions.json"},
                   "--distributed cannot place --regions: give them to a run in one process");
  ExpectUsageError({"--distributed", "--apply", "m.json"},
                   "--distributed runs an analysis; --apply scores samples in one process");
  ExpectUsageError({"--distributed", "--log"},
                   "--distributed runs the precise analysis: use --transform log for --log and "
                   "--scaling centre for --no-normalise");
  ExpectUsageError({"--distributed", "--no-normalise"},
                   "--distributed runs the precise analysis: use --transform log for --log and "
                   "--scaling centre for --no-normalise");
  ExpectUsageError({"--distributed=yes", "--scaling", "unit"}, "--distributed takes no value");
  const char* image[] = {"vantor-pca",   "--distributed", "--peaks", "unit",
                         "--peak-table", "p.txt",         "i.imzML"};
  try {
    ParseOptions(7, image);
    ADD_FAILURE() << "accepted --peak-table";
  } catch (const UsageError& e) {
    EXPECT_STREQ(e.what(), "--distributed reads the image in passes; --peak-table needs it whole");
  }
}

TEST(Options, DecimalSeparatorsThatCouldBePartOfANumberOrAFieldAreRefused) {
  // Each is one byte long and so gets past the length check to the rule about the character
  // itself; ",;" further down is refused for its length.
  for (const char* bad :
       {"\t", "\r", "\n", "0", "5", "9", "+", "-", "e", "E", " ", "\x01", "\x7f", "\x1b"}) {
    // Escaped for the trace only. The expected message holds the raw character, as UsageError
    // repeats it unchanged.
    SCOPED_TRACE(EscapeForTerminal(bad));
    ExpectUsageError({"--decimal-separator", bad},
                     "--decimal-separator cannot be \"" + std::string(bad) +
                         "\": digits, signs, \"e\", \"E\", spaces and control characters are "
                         "part of numbers or of the fields");
  }
  ExpectUsageError({"--decimal-separator", ",;"},
                   "--decimal-separator needs one character, not \",;\"");
  // Even a letter such as x is accepted, since it is none of the characters the message lists.
  for (char good : {',', '.', '\'', ';', '_', 'x'})
    EXPECT_EQ(Parse({"--decimal-separator", std::string(1, good)}).DecimalSeparator, good);
}

TEST(Options, ThePlotsFolderIsCheckedBeforeAnyWork) {
  // The process id keeps test processes that run side by side out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("vantor-options-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "file.txt").string();
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string missing = (dir / "missing").string();
  struct Case {
    std::string dir, message;
  } cases[] = {
      {"", "--plots needs a folder name, not an empty one"},
      {missing, "--plots folder \"" + missing + "\" does not exist"},
      {file, "--plots \"" + file + "\" is not a folder"},
  };
  for (const Case& c : cases)
    ExpectUsageError({"--plots", c.dir}, c.message);
  // PlotsDir keeps the name as it was typed.
  EXPECT_EQ(Parse({"--plots", dir.string()}).PlotsDir, dir.string());
  if (::geteuid() != 0) {  // root may write into any folder
    // Mode 0555 leaves the folder readable but not writable. The old mode is put back afterwards,
    // or remove_all could not delete file.txt inside it.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    ExpectUsageError({"--plots", dir.string()},
                     "--plots folder \"" + dir.string() + "\" is not writable");
    ::chmod(dir.c_str(), 0755);
  }
  fs::remove_all(dir);
}

TEST(Options, MemoryLimitSizes) {
  // Suffixes multiply by powers of 1024: 64K is 64 << 10 = 65536, the same as the plain number in
  // the row before. The last row is 2^64 - 1, the largest value the type can hold.
  struct Case {
    const char* text;
    std::uint64_t bytes;
  } good[] = {{"1", 1},
              {"65536", 65536},
              {"64K", 64ull << 10},
              {"64k", 64ull << 10},
              {"512M", 512ull << 20},
              {"3G", 3ull << 30},
              {"18446744073709551615", 18446744073709551615ull}};
  for (const Case& c : good)
    EXPECT_EQ(Parse({"--memory-limit", c.text}).MemoryLimit, c.bytes) << c.text;
  // Without the option the limit is unset, which differs from a limit of 0; that one is refused
  // below.
  EXPECT_FALSE(Parse({}).MemoryLimit.has_value());
  // Two of these fail only by overflow: 17179869184G is 2^34 times 2^30 = 2^64, one more than
  // fits, and 18446744073709551616 is the same number written out. -1 must not wrap round to a
  // huge limit.
  for (const char* bad : {"", "0", "0G", "K", "-1", "+5", "1.5G", "12X", "5 M", "17179869184G",
                          "18446744073709551616"}) {
    ExpectUsageError({"--memory-limit", bad},
                     "--memory-limit needs a size above 0 in bytes, or with K, M or G, not \"" +
                         std::string(bad) + "\"");
  }
}

// Valid UTF-8 passes unchanged, while control characters and bytes that form no valid sequence
// become \x and two lower-case hex digits. C1 controls are escaped although their UTF-8 is valid,
// because a terminal may take them as the start of a command; U+00A0, the first character after
// that range, stays. A backslash is not escaped, so the shown text cannot always be turned back
// into the raw bytes.
TEST(EscapeForTerminal, ControlCharactersAndBrokenBytesAreShownNotObeyed) {
  struct Case {
    // std::string and not const char*, so that a raw text can contain a NUL byte; that row gives
    // its length of 5 itself.
    std::string raw, shown;
  } cases[] = {
      {"Na+", "Na+"},
      {"", ""},
      {"\x1b[2J", "\\x1b[2J"},
      {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},  // C1 CSI
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"\x9b"
       "2J",
       "\\x9b2J"},                          // a lone continuation byte
      {"\xc3", "\\xc3"},                    // a cut sequence
      {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\\x1b", "\\x1b"},                   // already text: left as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(EscapeForTerminal(c.raw), c.shown) << c.shown;
}

// PrintReadNotes writes to a FILE*, so an unnamed temporary file catches what it prints and is
// read back as a string.
std::string Printed(const ReadNotes& notes) {
  std::FILE* out = std::tmpfile();
  PrintReadNotes(out, notes);
  // After printing, the position stands at the end of the text, so ftell gives its length.
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  // C requires a repositioning or a flush between writing and reading on one stream; this does
  // that as well as going back to the start.
  std::rewind(out);
  // With nothing printed both sizes are 0, so the result is "" and not the error text.
  if (std::fread(text.data(), 1, text.size(), out) != text.size()) text = "(unreadable)";
  std::fclose(out);
  return text;
}

TEST(PrintReadNotes, OneWarningLinePerNote) {
  ReadNotes notes;
  EXPECT_EQ(Printed(notes), "");
  // Sets up two notes: the unreadable values with their first position, and the lack of samples.
  notes.unreadableValues = 2;
  notes.firstUnreadableLine = 5;
  notes.firstUnreadableColumn = 14;
  notes.noSamples = true;
  std::string expected;
  // Taking the lines from Describe pins the "Warning: " prefix and the line ends here, not the
  // wording of the notes.
  for (const std::string& line : notes.Describe())
    expected += "Warning: " + line + "\n";
  EXPECT_EQ(Printed(notes), expected);
  // The comparison above would also hold if Describe gave no lines at all; the count shows that
  // both notes came through.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 2);
}

TEST(NameList, TheFirstNamesThenHowManyMore) {
  struct Case {
    long long items;
    std::string text;
  } cases[] = {
      {0, ""},
      {1, "n1"},
      {kListedNames, "n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15"},
      {kListedNames + 1,
       "n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15 \u2026 and 1 more"},
      {5000005,
       "n1, n2, n3, n4, n5, n6, n7, n8, n9, n10, n11, n12, n13, n14, n15 \u2026 and 4 999 990 "
       "more"},
  };
  for (const Case& c : cases) {
    NameList list;
    for (long long i = 1; i <= c.items; ++i) {
      if (list.Full())
        list.Count();
      else
        list.Add("n" + std::to_string(i));
    }
    EXPECT_EQ(list.Items(), c.items);
    EXPECT_EQ(list.Text(), c.text) << c.items;
  }
  const std::pair<long long, const char*> counts[] = {
      {0, "0"}, {999, "999"}, {1000, "1 000"}, {4999990, "4 999 990"}, {-12345, "-12 345"}};
  for (const auto& [count, text] : counts)
    EXPECT_EQ(GroupedCount(count), text);
}

// Every summary that lists names cuts a long list the same way.
TEST(NameList, SummariesOfMillionsOfNamesStayShort) {
  std::vector<std::string> names(1000005);
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = "v" + std::to_string(i);
  names[3] = "";  // an unnamed column is counted apart
  PcaResult result;
  result.ReportPath = "w.out";
  std::vector<DroppedVariables> dropped = {{"the filter", names}};
  std::FILE* out = std::tmpfile();
  PrintSummary(out, result, 1000005, dropped);
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  ASSERT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
  std::fclose(out);
  EXPECT_EQ(text,
            "Report written to w.out\nSamples: 0; variables used: 0 of 1000005 read\n"
            "Dropped by the filter: v0, v1, v2, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, "
            "v15 \u2026 and 999 989 more, and 1 unnamed variable\n");
  const std::string notice = IgnoredNotice(names);
  EXPECT_EQ(notice.rfind("Notice: variables the model does not use, ignored: v0, v1, v2, v4,", 0),
            0u);
  const std::string end = "v14, v15 \u2026 and 999 989 more\n";
  ASSERT_GT(notice.size(), end.size());
  EXPECT_EQ(notice.substr(notice.size() - end.size()), end);
}

std::string Printed(const PcaResult& result) {
  std::FILE* out = std::tmpfile();
  PrintSummary(out, result, 5, {});
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  if (std::fread(text.data(), 1, text.size(), out) != text.size()) text = "(unreadable)";
  std::fclose(out);
  return text;
}

// Eigenvalues sharing 75 and 25 % of the correlation, scores holding 10 and 90 %
// of their variance (sums of squares 4 and 36).
TEST(PrintSummary, NamesBothSharesOnlyWhenTheScoresHaveTheirOwn) {
  PcaResult r;
  r.ReportPath = "r.out";
  r.NumSamples = 4;
  r.NumVars = 2;
  r.TotalVariance = 2;
  r.FactorNames = {"", "F1", "F2"};
  r.Eigenvalues = {0, 1.5, 0.5};
  r.Scores = {{0, 0, 0, 0, 0}, {0, -1, 1, -1, 1}, {0, -3, 3, -3, 3}};
  const std::string head = "Report written to r.out\nSamples: 4; variables used: 2 of 5 read\n";
  EXPECT_EQ(Printed(r), head +
                            "Component      Eigenvalue  % of variance   Cumulative %\n"
                            "F1                 1.5000          75.00          75.00\n"
                            "F2                 0.5000          25.00         100.00\n");
  r.NormaliseSD = false;
  EXPECT_EQ(Printed(r), head +
                            "Component      Eigenvalue  % of the correlation  Cumulative %  "
                            "% of the score variance  Cumulative %\n"
                            "F1                 1.5000                 75.00         75.00  "
                            "                  10.00         10.00\n"
                            "F2                 0.5000                 25.00        100.00  "
                            "                  90.00        100.00\n");
}

}  // namespace

}  // namespace vantor

namespace vantor {

TEST(Options, PlotFileChoices) {
  const Options defaults = Parse({});
  EXPECT_EQ(defaults.Plot.XFactor, 1);
  EXPECT_EQ(defaults.Plot.YFactor, 2);
  EXPECT_EQ(defaults.Plot.ColourBy, PlotColour::None);
  EXPECT_EQ(defaults.Plot.Format, PlotFormat::Svg);
  EXPECT_EQ(defaults.Plot.WidthMm, 85.0);
  EXPECT_FALSE(defaults.Plot.Titles);

  const Options chosen = Parse({"--plot-factors", "1,3", "--plot-colour=sample", "--plot-format",
                                "pdf", "--plot-width", "180", "--plot-titles"});
  EXPECT_TRUE(chosen.Plot.Titles);
  EXPECT_EQ(chosen.Plot.XFactor, 1);
  EXPECT_EQ(chosen.Plot.YFactor, 3);
  EXPECT_EQ(chosen.Plot.ColourBy, PlotColour::Sample);
  EXPECT_EQ(chosen.Plot.Format, PlotFormat::Pdf);
  EXPECT_EQ(chosen.Plot.WidthMm, 180.0);
  const struct {
    const char* option;
    PlotColour colour;
    const char* heading;  // left for the data file to resolve
  } colours[] = {{"none", PlotColour::None, ""},
                 {"ion", PlotColour::Ion, ""},
                 {"Ion", PlotColour::Ion, ""},
                 {"sample", PlotColour::Sample, ""},
                 {"COMMENT", PlotColour::Comment, ""},
                 {"Polarity", PlotColour::None, "Polarity"},
                 {"Primary ion", PlotColour::None, "Primary ion"}};
  for (const auto& c : colours) {
    const Options parsed = Parse({"--plot-colour", c.option});
    EXPECT_EQ(parsed.Plot.ColourBy, c.colour) << c.option;
    EXPECT_EQ(parsed.Plot.ColourHeading, c.heading) << c.option;
    EXPECT_EQ(parsed.Plot.ColourColumn, -1) << c.option;
  }
  // The last choice stands, a fixed one after a heading too.
  EXPECT_EQ(Parse({"--plot-colour", "Date", "--plot-colour", "ion"}).Plot.ColourHeading, "");

  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--plot-factors", "1"}, "--plot-factors needs two factor numbers such as 1,3, not \"1\""},
      {{"--plot-factors", "0,2"},
       "--plot-factors needs two factor numbers such as 1,3, not \"0,2\""},
      {{"--plot-factors", "1,x"},
       "--plot-factors needs two factor numbers such as 1,3, not \"1,x\""},
      {{"--plot-colour", ""}, "--plot-colour needs none|ion|sample|comment or a column heading"},
      {{"--plot-format", "jpg"}, "--plot-format needs svg|pdf|png, not \"jpg\""},
      {{"--plot-width", "10"}, "--plot-width needs millimetres from 20 to 500, not \"10\""},
      {{"--plot-width", "85mm"}, "--plot-width needs millimetres from 20 to 500, not \"85mm\""},
  };
  for (const auto& c : refused)
    ExpectUsageError(c.args, c.message);
}

// A heading is found among the data's columns in any letter case; one the data
// does not have is refused with the headings it has.
TEST(Options, PlotColourHeadingsResolveAgainstTheData) {
  std::vector<DescriptorColumn> columns(2);
  columns[0].Heading = "Date";
  columns[1].Heading = "Polarity";
  const struct {
    const char* typed;
    int column;
  } found[] = {{"polarity", 1}, {"DATE", 0}, {"", -1}};
  // Columns count from 0, so DATE gives 0 and polarity gives 1. An empty heading is no error: it
  // leaves -1, as when a fixed colour choice is in force.
  for (const auto& c : found) {
    PlotFileOptions plot;
    plot.ColourHeading = c.typed;
    ResolvePlotColour(plot, columns);
    EXPECT_EQ(plot.ColourColumn, c.column) << c.typed;
  }
  // The message lists the headings the user can choose from; without columns it says that there
  // are none in place of an empty list.
  const struct {
    std::vector<DescriptorColumn> columns;
    std::string message;
  } refused[] = {
      {columns,
       "--plot-colour: the data file has no descriptor column headed \"Phase\" (columns 5 to 13 "
       "are headed Date, Polarity)"},
      {{},
       "--plot-colour: the data file has no descriptor column headed \"Phase\" (columns 5 to 13 "
       "have no headings)"},
  };
  for (const auto& c : refused) {
    PlotFileOptions plot;
    plot.ColourHeading = "Phase";
    try {
      ResolvePlotColour(plot, c.columns);
      // Records the failure without leaving the loop, so the other case still runs.
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace vantor
