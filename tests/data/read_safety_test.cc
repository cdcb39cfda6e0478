// What a read refuses before it costs anything (paths that are no file, counts
// beyond the memory budget) and what it tells about the data it changed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/dataset.h"
#include "data/file_errors.h"
#include "data/memory_budget.h"
#include "data/read_notes.h"
#include "data/readers.h"
#include "earlier_data.h"
#include "numeric/errors.h"
#include "temp_files.h"
#include "tests/support/error_checks.h"

namespace vantor {

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;

const std::string kHeading =
    "Filename\tIon\tSample\tComment\tDate\tTime\tOperator\tSource\tPolarity\tPrimary\tReplicate"
    "\tScans\tNote";

// A tabbed data line: four descriptors, nine filler fields, then the value fields.
std::string DataLine(const std::string& values) {
  return "f\t+\ts\tc\td\tt\to\ts\tp\tb\t1\t1\tn" + (values.empty() ? "" : "\t" + values);
}

void ExpectKept(const DataSet& d) {
  EXPECT_EQ(d.NumVars, 1);
  EXPECT_EQ(d.NumSamples, 1);
  ASSERT_EQ(d.VarNames.size(), 2u);
  EXPECT_EQ(d.VarNames[1], "earlier");
  EXPECT_EQ(d.Values[1][1], 42);
}

TEST(ReadSafety, PathsThatAreNoFileAreRefusedWithoutWaiting) {
  TempFolder folder;
  const std::string fifo = folder.Path("pipe.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would hang
  struct Case {
    std::string path, kind;
  } cases[] = {
      {fifo, "a FIFO"}, {"/dev/zero", "a character device"}, {"/dev/null", "a character device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DataSet d = Earlier();
    d.DataPath = c.path;
    ExpectInOutError([&] { ReadDataFile(d, ReadOptions{}); }, kFileAccessDenied,
                     "Cannot read \"" + c.path + "\": it is " + c.kind +
                         ", and only a regular file can be read as data");
    ExpectKept(d);
  }
}

TEST(ReadSafety, DeclaredCountsBeyondTheBudgetFailBeforeAnythingIsSized) {
  TempFolder folder;
  // A few hundred bytes that declare 100 variables of a million samples each.
  std::string names;
  for (int k = 1; k <= 100; ++k)
    names += "v" + std::to_string(k) + "\n";
  const std::string huge = folder.Write("huge.txt", "T\n100\n" + names + "1000000\n1 2 3\n");
  // 50 000 names (100 KB) and 1000 samples: a wide table's analysis needs no
  // p x p matrix, but its scaled table and Gram route still pass 1 GB.
  std::string manyNames = "T\n50000\n";
  for (int k = 0; k < 50000; ++k)
    manyNames += "v\n";
  const std::string wide = folder.Write("wide.txt", manyNames + "1000\n1 2 3\n");
  std::string lines = kHeading + "\tA\n";
  for (int j = 0; j < 50; ++j)
    lines += DataLine("1") + "\n";
  const std::string tabbed = folder.Write("tabbed.dat", lines);
  struct Case {
    std::string path;
    long long samples, variables;  // as the budget check sees them
    std::uint64_t budget;
  } cases[] = {
      {huge, 1000000, 100, 1024 * kMB},
      {wide, 1000, 50000, 1024 * kMB},
      {tabbed, 50, TabbedVarCapacity, kMB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DataSet d = Earlier();
    d.DataPath = c.path;
    const auto start = std::chrono::steady_clock::now();
    try {
      ReadDataFile(d, ReadOptions{'.', c.budget});
      ADD_FAILURE() << "read beyond the budget";
    } catch (const EMemoryBudget& e) {
      const std::uint64_t needed = EstimateAnalysisBytes(c.samples, c.variables);
      EXPECT_EQ(e.NeededBytes(), needed);
      EXPECT_EQ(e.BudgetBytes(), c.budget);
      EXPECT_EQ(std::string(e.what()),
                "Not enough memory for this analysis: the data file's counts need about " +
                    std::to_string((needed + kMB - 1) / kMB) + " MB, the memory limit is " +
                    std::to_string(c.budget / kMB) +
                    " MB; give a higher limit with --memory-limit");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    ExpectKept(d);
  }
  // Within the budget (the program itself counts some 64 MB) the same tabbed
  // file reads.
  DataSet d = Earlier();
  d.DataPath = tabbed;
  ReadDataFile(d, ReadOptions{'.', 128 * kMB});
  EXPECT_EQ(d.NumSamples, 50);
}

TEST(MemoryBudget, TheEstimateCoversTheAnalysisArraysAndSaturates) {
  struct Case {
    long long samples, variables;
  } cases[] = {{0, 0}, {1, 1}, {1000, 300}, {1001, 300}, {1000000, 100}, {10, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + " x " + std::to_string(c.variables));
    const std::uint64_t s = c.samples + 1, n = c.variables + 1;
    const std::uint64_t estimate = EstimateAnalysisBytes(c.samples, c.variables);
    const bool classic = c.samples <= TabbedSampleCapacity && c.variables <= TabbedVarCapacity;
    if (classic) {
      // At least the data, scaled data and scores, and the correlation and eigenvectors.
      EXPECT_GE(estimate, 3 * n * s * sizeof(double) + 2 * n * n * sizeof(double));
    } else {
      // At least the values and the scores; the p x p matrices only when p <= n.
      EXPECT_GE(estimate, 2 * n * s * sizeof(double));
      if (n > s) {
        EXPECT_LT(estimate, n * n * sizeof(double));
      }
    }
    // Each count adds to the estimate.
    EXPECT_GT(EstimateAnalysisBytes(c.samples + 1, c.variables), estimate);
    EXPECT_GT(EstimateAnalysisBytes(c.samples, c.variables + 1), estimate);
  }
  // Beyond the classic sizes, at least the peaks measured with every factor kept
  // and the tables written (bench/README.md, large tables).
  EXPECT_GE(EstimateAnalysisBytes(100000, 100), 377 * kMB);
  EXPECT_GE(EstimateAnalysisBytes(100, 20000), 156 * kMB);
  EXPECT_GE(EstimateAnalysisBytes(65536, 500), 1190 * kMB);
  // A wide table no longer counts p x p matrices it never builds: 100 x 20 000
  // fits in 1 GB, where six 20 000 x 20 000 matrices would take 19 GB.
  EXPECT_LT(EstimateAnalysisBytes(100, 20000), 1024 * kMB);
  EXPECT_EQ(EstimateAnalysisBytes(-5, -5), EstimateAnalysisBytes(0, 0));
  EXPECT_EQ(EstimateAnalysisBytes(1LL << 62, 1LL << 62), UINT64_MAX);
}

TEST(MemoryBudget, TheDefaultFollowsMemoryAndTheAddressSpaceLimit) {
  const std::uint64_t physical =
      static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE);
  EXPECT_LE(DefaultMemoryBudget(), physical / 4 * 3);
  EXPECT_GE(DefaultMemoryBudget(), physical / 4 * 3 - 4096);
  // The limit a child sets for itself lowers its budget.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit = {512 * kMB, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    ::_exit(DefaultMemoryBudget() == 512 * kMB ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NO_THROW(CheckMemoryBudget(1000, 300, 0));
  EXPECT_THROW(CheckMemoryBudget(100000000, 1000000, 0), EMemoryBudget);
}

TEST(ReadNotes, TellWhatTheReadChanged) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::string text;
    long long unreadable;
    int unreadableLine, unreadableColumn;
    long long padded;
    int paddedLine;
    bool noSamples;
  } cases[] = {
      {"clean", kHeading + "\tA\tB\n" + DataLine("1\t2") + "\n", 0, 0, 0, 0, 0, false},
      {"words and an empty field",
       kHeading + "\tA\tB\n" + DataLine("1\t2") + "\n" + DataLine("\tx") + "\n" +
           DataLine("3\t4e") + "\n",
       3, 3, 14, 0, 0, false},
      // A trailing TAB ends the line's fields: "x" is read, B is missing.
      {"a word and a trailing TAB", kHeading + "\tA\tB\n" + DataLine("x\t") + "\n", 1, 2, 14, 1, 2,
       false},
      {"a value beyond the double range", kHeading + "\tA\n" + DataLine("1e999") + "\n", 1, 2, 14,
       0, 0, false},
      {"short lines",
       kHeading + "\tA\tB\tC\n" + DataLine("1\t2\t3") + "\n" + DataLine("1") + "\n" + DataLine("") +
           "\n" + "a\tb\tc\td\n",
       0, 0, 0, 3, 3, false},
      {"more values than names", kHeading + "\tA\n" + DataLine("1\t2\t3") + "\n", 0, 0, 0, 0, 0,
       false},
      {"a header alone", kHeading + "\tA\n", 0, 0, 0, 0, 0, true},
      {"an empty file", "", 0, 0, 0, 0, 0, true},
      {"a plain file without samples", "T\n1\nA\n0\n", 0, 0, 0, 0, 0, true},
      {"a plain file", "T\n1\nA\n2\n1\n2\n", 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSet d;
    d.DataPath = folder.Write("notes.dat", c.text);
    ReadNotes notes = ReadDataFile(d, ReadOptions{});
    EXPECT_EQ(notes.unreadableValues, c.unreadable);
    EXPECT_EQ(notes.firstUnreadableLine, c.unreadableLine);
    EXPECT_EQ(notes.firstUnreadableColumn, c.unreadableColumn);
    EXPECT_EQ(notes.paddedLines, c.padded);
    EXPECT_EQ(notes.firstPaddedLine, c.paddedLine);
    EXPECT_EQ(notes.noSamples, c.noSamples);
    EXPECT_EQ(notes.Describe().empty(), c.unreadable == 0 && c.padded == 0 && !c.noSamples);
  }
}

TEST(ReadNotes, DescribeInPlainSentences) {
  ReadNotes one;
  one.unreadableValues = 1;
  one.firstUnreadableLine = 3;
  one.firstUnreadableColumn = 15;
  one.paddedLines = 1;
  one.firstPaddedLine = 4;
  EXPECT_EQ(one.Describe(),
            (std::vector<std::string>{
                "1 value could not be read as a number and was set to 9.9E-9 (at line 3, column "
                "15)",
                "1 line has fewer values than there are variable names; the missing values were "
                "set to 0 (at line 4)"}));
  ReadNotes many;
  many.unreadableValues = 12;
  many.firstUnreadableLine = 3;
  many.firstUnreadableColumn = 15;
  many.paddedLines = 2;
  many.firstPaddedLine = 7;
  many.noSamples = true;
  EXPECT_EQ(many.Describe(),
            (std::vector<std::string>{
                "12 values could not be read as numbers and were set to 9.9E-9 (first at line 3, "
                "column 15)",
                "2 lines have fewer values than there are variable names; the missing values were "
                "set to 0 (first at line 7)",
                "The data file holds no samples"}));
  EXPECT_EQ(ReadNotes{}.Describe(), std::vector<std::string>{});
}

}  // namespace

}  // namespace vantor
