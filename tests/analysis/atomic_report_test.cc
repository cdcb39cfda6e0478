// The report replaces an older one in one step: killed writers, concurrent
// writers, links at the report path, failures and the new file's mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/output/atomic_file.h"
#include "analysis/output/report_writer.h"
#include "data/file_errors.h"
#include "numeric/errors.h"
#include "tests/support/error_checks.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/unprivileged.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

// The names in `dir` other than `keep`, sorted.
std::vector<std::string> OtherNames(const fs::path& dir, const std::string& keep) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name != keep) names.push_back(name);
  }
  // Directory iteration has no defined order; sorting lets callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A report of `lines` lines of `fill`, written whole.
void WriteReport(const std::string& path, char fill, int lines) {
  // Close comes last. The tests that are killed or throw before it expect the old content at
  // `path`, so nothing may appear there earlier.
  ReportFile file(path);
  const std::string line(1000, fill);
  for (int i = 0; i < lines; ++i) {
    file.Write(line);
    file.EndLine();
  }
  file.Close();
}

// The bytes WriteReport must produce: each line is 1000 characters and CR LF, so 3000 lines make
// 3,006,000 bytes.
std::string Expected(char fill, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += std::string(1000, fill) + "\r\n";
  return text;
}

// Returns the raw wait status, to be read with the WIF macros, or -1 when waitpid fails. On Linux
// -1 counts neither as exited nor as signalled, so the callers' checks fail on it.
int WaitForExit(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return status;
}

TEST(AtomicReport, AWriterKilledMidWayLeavesTheOldReportAndANamedPartialFile) {
  ScratchDir dir;
  const std::string path = dir.File("report.out");
  WriteWholeFile(path, "old report");
  // The pipe tells the parent when the child is well into its report; killing after a fixed delay
  // could strike before the file exists.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ReportFile file(path);
    const std::string line(1000, 'x');
    for (long i = 0;; ++i) {  // never closes: killed while writing
      file.Write(line);
      // Sent once, after 1001 lines; the child then goes on writing until the signal ends it.
      if (i == 1000 && ::write(ready[1], "w", 1) != 1) ::_exit(1);
    }
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);  // a megabyte is written, all but the buffer
  ::kill(child, SIGKILL);
  int status = WaitForExit(child);
  ::close(ready[0]);
  ::close(ready[1]);
  // Makes sure that the child died by the signal and did not leave by itself, which could have
  // cleaned up the partial file.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadWholeFile(path), "old report");
  std::vector<std::string> others = OtherNames(dir.Path(), "report.out");
  ASSERT_EQ(others.size(), 1u);
  EXPECT_TRUE(others[0].starts_with(".report.out.vantor-partial-")) << others[0];
  // The bound allows 64 KiB still in the writer's buffer when it was killed: 1,000,000 - 65,536 =
  // 934,464 bytes.
  EXPECT_GE(fs::file_size(dir.File(others[0])), 1000u * 1000u - (1u << 16));
}

TEST(AtomicReport, ConcurrentWritersLeaveOneWholeReport) {
  ScratchDir dir;
  const std::string path = dir.File("report.out");
  constexpr int kLines = 3000;  // 3 MB each, so that the writes interleave
  std::vector<pid_t> children;
  // Each child fills its report with a letter of its own, so a mixture of two writers cannot pass
  // for a whole report.
  for (char fill : {'a', 'b', 'c'}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // No exception may leave the child, which would then carry on as a second test process.
      // Leaving by _exit also skips destructors, so the child's copy of `dir` is not destroyed
      // while the others still use the folder.
      try {
        WriteReport(path, fill, kLines);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = WaitForExit(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string report = ReadWholeFile(path);
  // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of text.
  EXPECT_TRUE(report == Expected('a', kLines) || report == Expected('b', kLines) ||
              report == Expected('c', kLines))
      << "a mixed or cut report of " << report.size() << " bytes";
  EXPECT_EQ(OtherNames(dir.Path(), "report.out"), std::vector<std::string>{});
}

TEST(AtomicReport, LinksAtTheReportPathAreReplacedNotFollowed) {
  struct Case {
    const char* name;
    bool targetExists;
  } cases[] = {{"a link to another file", true}, {"a dangling link", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string target = dir.File("precious.txt");
    const std::string link = dir.File("report.out");
    if (c.targetExists) WriteWholeFile(target, "precious");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ExpectUnprivileged(dir.Path(), [&]() -> std::string {
      WriteReport(link, 'r', 2);
      struct stat info;
      // lstat looks at the path itself. stat would follow a link and report a regular file even if
      // the link were still there.
      if (::lstat(link.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "the report path is not a regular file";
      if (ReadWholeFile(link) != Expected('r', 2)) return "the report is not whole";
      if (c.targetExists && ReadWholeFile(target) != "precious") return "the link was followed";
      // symlink_status does not follow links either, so anything created under the target's name
      // is noticed.
      if (!c.targetExists && fs::exists(fs::symlink_status(target)))
        return "the dangling link's target was created";
      return "";
    });
  }
}

TEST(AtomicReport, AWriteProtectedReportIsRefusedAndKept) {
  ScratchDir dir;
  const std::string path = dir.File("report.out");
  WriteWholeFile(path, "protected");
  // Replacing a file by rename needs write permission on the folder only, so the 0444 mode has to
  // be honoured by the writer itself. The body runs unprivileged because root is not held back by
  // mode bits.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ExpectUnprivileged(dir.Path(), [&]() -> std::string {
    try {
      // The constructor alone must refuse: nothing is written and Close is not called.
      ReportFile file(path);
      return "no error";
    } catch (const EInOutError& e) {
      if (e.ErrorCode() != kFileAccessDenied || std::string(e.what()) != "File access denied")
        return std::string("wrong error: ") + e.what();
    }
    if (ReadWholeFile(path) != "protected") return "the report was changed";
    if (!OtherNames(dir.Path(), "report.out").empty()) return "a temporary file was left";
    return "";
  });
}

TEST(AtomicReport, FailuresRemoveTheNewFileAndKeepTheOld) {
  // An exception from outside, and a write failure: a file size limit makes the
  // system refuse the bytes (EFBIG) in a child that carries the limit alone.
  ScratchDir dir;
  const std::string path = dir.File("report.out");
  WriteWholeFile(path, "old");
  try {
    ReportFile file(path);
    // Well above the 64 KiB allowed for buffering in the killed-writer test, so the new file
    // already has content when the exception unwinds past `file`.
    file.Write(std::string(200000, 'n'));
    throw std::runtime_error("elsewhere");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(OtherNames(dir.Path(), "report.out"), std::vector<std::string>{});

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The report would take 1,002,000 bytes, about ten times the limit. SIGXFSZ is ignored
    // beforehand because its default action ends the process before the write can fail with EFBIG.
    struct rlimit limit = {100000, 100000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    try {
      WriteReport(path, 'z', 1000);
    } catch (const EInOutError& e) {
      ::_exit(std::string(e.what()) == "I/O error " + std::to_string(EFBIG) ? 0 : 3);
    }
    ::_exit(4);
  }
  // The child reports by exit code: 0 for the expected error, 2 when the limit could not be set, 3
  // for another error text, 4 when no error came.
  int status = WaitForExit(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_EQ(OtherNames(dir.Path(), "report.out"), std::vector<std::string>{});
}

TEST(AtomicReport, TheNewFileHasTheModeOfAPlainCreate) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    ScratchDir dir;
    const std::string path = dir.File("report.out");
    // The umask belongs to the whole process, so it is put back straight after the write, before
    // any check can leave the test.
    mode_t before = ::umask(mask);
    WriteReport(path, 'm', 1);
    ::umask(before);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Mask 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST(AtomicFile, TemporaryNamesShowWhatTheyAreAndStayWithinNameLimits) {
  ScratchDir dir;
  const std::string longName(250, 'n');
  for (const std::string& name : {std::string("r.out"), longName}) {
    AtomicFile file(dir.File(name));
    const std::string temporary = fs::path(file.TemporaryPath()).filename().string();
    // A 250-character name is cut to 200: with the dot and the 16 characters of the marker that
    // makes 217, leaving 38 for the unique ending within the limit of 255.
    EXPECT_TRUE(temporary.starts_with("." + name.substr(0, 200) + ".vantor-partial-"));
    EXPECT_LE(temporary.size(), 255u);
    EXPECT_TRUE(fs::exists(file.TemporaryPath()));
    file.Abandon();
    // TemporaryPath still gives the name after Abandon, but the file itself must be gone.
    EXPECT_FALSE(fs::exists(file.TemporaryPath()));
  }
  // Two files for one target never share a temporary file.
  AtomicFile first(dir.File("same.out")), second(dir.File("same.out"));
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
}

}  // namespace

}  // namespace vantor
