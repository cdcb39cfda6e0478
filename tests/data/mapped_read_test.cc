// Files of ReadTuning::mapFromBytes or more are mapped and given back page by
// page as they are read; what they read must not differ from a buffered read,
// and a file cut short under the mapping must end the read with an error, not
// the process. The threshold is set low so that small files take that path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/readers.h"
#include "data/text_cursor.h"
#include "earlier_data.h"
#include "temp_files.h"
#include "tests/support/error_checks.h"

namespace vantor {
namespace {

// Value k of sample j: distinct everywhere, so a page read twice or skipped shows.
double ValueAt(int j, int k) {
  return j * 10000.0 + k + 0.25;
}

std::string Table(int samples, int variables, bool tabbed) {
  std::string text;
  if (tabbed) {
    text = "Filename\tIon\tSample\tComment\ta\tb\tc\td\te\tf\tg\th\ti";
    for (int k = 1; k <= variables; ++k)
      text += "\tv" + std::to_string(k);
  } else {
    text = "Plain\r\n" + std::to_string(variables);
    for (int k = 1; k <= variables; ++k)
      text += "\r\nv" + std::to_string(k);
    text += "\r\n" + std::to_string(samples);
  }
  text += "\r\n";
  char number[32];
  for (int j = 1; j <= samples; ++j) {
    if (tabbed) text += "s" + std::to_string(j) + "\t+\tx\ty\t\t\t\t\t\t\t\t\t";
    for (int k = 1; k <= variables; ++k) {
      std::snprintf(number, sizeof number, "%s%.2f", tabbed || k > 1 ? (tabbed ? "\t" : " ") : "",
                    ValueAt(j, k));
      text += number;
    }
    text += "\r\n";
  }
  return text;
}

// Every file mapped, its pages given back every few kilobytes, progress asked
// at every line.
ReadOptions Mapping() {
  ReadOptions options;
  options.tuning.mapFromBytes = 1;
  options.tuning.releaseEveryBytes = 8192;
  options.tuning.valuesPerProgress = 1;
  return options;
}

TEST(MappedRead, AMappedFileReadsAsABufferedOneWould) {
  TempFolder folder;
  // Beyond the classic sizes (on two threads, the second over pages of its
  // own) and within them.
  struct Case {
    int samples, variables;
    bool tabbed;
  } cases[] = {{1200, 40, true}, {1200, 40, false}, {30, 20, true}, {30, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + (c.tabbed ? " tabbed" : " plain"));
    const std::string text = Table(c.samples, c.variables, c.tabbed);
    const std::string path = folder.Write("big.dat", text);
    ASSERT_TRUE(TextCursor(path, Mapping().tuning).Mapped());
    ReadOptions options = Mapping();
    options.tuning.twoThreadsFromBytes = 0;
    DataSet mapped, buffered;
    mapped.DataPath = buffered.DataPath = path;
    ReadDataFile(mapped, options);
    ReadDataFile(buffered, ReadOptions{});
    ASSERT_EQ(mapped.NumSamples, c.samples);
    ASSERT_EQ(mapped.NumVars,
              c.tabbed && c.samples <= TabbedSampleCapacity ? TabbedVarCapacity : c.variables);
    int wrong = 0;
    for (int k = 1; k <= c.variables; ++k)
      for (int j = 1; j <= c.samples; ++j)
        wrong += mapped.Values[k][j] != ValueAt(j, k);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(mapped.Values == buffered.Values);
    EXPECT_TRUE(mapped.VarNames == buffered.VarNames);
    EXPECT_TRUE(mapped.FileNames == buffered.FileNames);
    EXPECT_TRUE(mapped.SampleLines == buffered.SampleLines);
  }
}

TEST(MappedRead, ReleasedPagesReadTheSameAgain) {
  TempFolder folder;
  const std::string text = Table(200, 30, true);  // some twenty pages
  TextCursor cursor(folder.Write("big.dat", text), Mapping().tuning);
  ASSERT_TRUE(cursor.Mapped());
  ASSERT_EQ(cursor.Size(), text.size());
  const std::string_view all = cursor.Rest();
  cursor.Release(0, text.size());
  EXPECT_TRUE(all == text);  // the pages fault back in from the file
  cursor.Release(100, text.size() / 2);
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.Position(), text.find('\n') + 1);
  EXPECT_TRUE(cursor.Rest() == std::string_view(text).substr(text.find('\n') + 1));
}

// Another program cuts the file short while it is read: at the first progress
// report, after the header (and a plain file's names) were read from the
// mapping. Whatever the zeros of the lost pages made of the rest, the read
// says the file changed, and the data set is the one it had.
TEST(MappedRead, AFileCutShortWhileItIsReadFailsAndKeepsTheDataSet) {
  TempFolder folder;
  struct Case {
    const char* what;
    bool tabbed;
    int samples;
    bool twoThreads;
    long long keep;  // bytes left; negative: counted from the end
  } cases[] = {
      {"tabbed, to nothing", true, 300, false, 0},
      {"tabbed, to half", true, 300, false, -1},
      {"tabbed, within the last page", true, 300, false, -10},
      {"tabbed beyond the classic sizes, two threads", true, 1200, true, -1},
      {"plain, to half", false, 300, false, -1},
      {"plain, within the last page", false, 300, false, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = Table(c.samples, 20, c.tabbed);
    const std::string path = folder.Write("cut.dat", text);
    const long long keep = c.keep == -1 ? static_cast<long long>(text.size()) / 2
                           : c.keep < 0 ? static_cast<long long>(text.size()) + c.keep
                                        : c.keep;
    ReadOptions options = Mapping();
    if (c.twoThreads) options.tuning.twoThreadsFromBytes = 0;
    bool cut = false;
    options.progress.callback = [&](ProgressStage, double) {
      if (!cut) cut = ::truncate(path.c_str(), keep) == 0;
      return true;
    };
    DataSet d = Earlier();
    d.DataPath = path;
    ExpectInOutError([&] { ReadDataFile(d, options); }, kReadBeyondEnd,
                     "Cannot read \"" + path + "\": the file changed while it was read");
    EXPECT_TRUE(cut);
    EXPECT_EQ(d.NumVars, 1);
    EXPECT_EQ(d.NumSamples, 1);
    EXPECT_EQ(d.VarNames[1], "earlier");
    EXPECT_EQ(d.Values[1][1], 42);
    // Read again as it now is, the file reads or fails on its own terms.
    folder.Write("cut.dat", text);
    EXPECT_EQ(ReadDataFile(d, Mapping()).noSamples, false);
  }
}

// The guard answers only faults within the mappings it keeps: any other bus
// error still ends the process as it always did.
TEST(MappedRead, OtherBusErrorsStillEndTheProcess) {
  TempFolder folder;
  const std::string path = folder.Write("other.dat", std::string(3 * 4096, 'x'));
  { TextCursor guarded(path, Mapping().tuning); }  // the guard is in place from now on
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    void* map = ::mmap(nullptr, 3 * 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED || ::truncate(path.c_str(), 0) != 0) ::_exit(2);
    volatile char c = static_cast<const char*>(map)[2 * 4096];
    (void)c;
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's own handler, which the guard passes the fault on to,
  // reports it and exits with a failure status, or aborts where the sanitizer
  // is told to (abort_on_error, as the test preset runs it).
  if (WIFSIGNALED(status)) {
    EXPECT_TRUE(WTERMSIG(status) == SIGABRT || WTERMSIG(status) == SIGBUS) << WTERMSIG(status);
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 2);
  }
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGBUS);
#endif
}

}  // namespace
}  // namespace vantor
