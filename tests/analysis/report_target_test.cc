/*
 * Checks which report paths CheckReportTarget refuses for a given data file, and with which exact
 * error text. The first test fills one scratch folder with plain files, a hard link, a symbolic
 * link, a FIFO and a folder, then takes a table of data and report pairs through the check. The
 * second repeats the two link cases under ExpectUnprivileged, with full paths. SameFile builds the
 * expected text in both tests, so the two agree on the wording.
 */
#include "analysis/report_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "data/file_errors.h"
#include "tests/support/error_checks.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/unprivileged.h"

namespace vantor {

namespace {

std::string SameFile(const std::string& report, const std::string& data) {
  return "The report \"" + report + "\" would replace the data file \"" + data +
         "\": both name the same file; choose another report file";
}

std::string NotAFile(const std::string& report, const std::string& kind) {
  return "Cannot write the report to \"" + report + "\": it is " + kind + ", not a regular file";
}

// Runs in the scratch folder, so that relative spellings mean what they say.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& dir)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // Runs on an early return from an ASSERT too, so later tests in the same process start from the
  // old folder.
  ~CurrentFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

TEST(CheckReportTarget, RefusesTheDataFileAndWhatIsNoFile) {
  ScratchDir dir;
  // Must come before the files are made, since the bare names below are relative to this folder.
  // Being declared after dir, it is destroyed first, and the process has left the folder when
  // ScratchDir cleans up.
  CurrentFolder here(dir.Path());
  WriteWholeFile("in.dat", "data");
  WriteWholeFile("sample.out", "data");
  WriteWholeFile("other.out", "old report");
  // A second name for the same file: comparing the two path texts cannot show that h.out is
  // in.dat.
  ASSERT_EQ(::link("in.dat", "h.out"), 0);
  ASSERT_EQ(::symlink("other.out", "via-link.dat"), 0);
  ASSERT_EQ(::mkfifo("pipe.out", 0600), 0);
  ASSERT_EQ(::mkdir("folder.out", 0700), 0);
  struct Case {
    std::string data, report, message;  // message "" when the report may go there
  } cases[] = {
      {"in.dat", "in.dat", SameFile("in.dat", "in.dat")},
      {"sample.out", "sample.out", SameFile("sample.out", "sample.out")},
      {"in.dat", "./in.dat", SameFile("./in.dat", "in.dat")},
      {"in.dat", dir.File("in.dat"), SameFile(dir.File("in.dat"), "in.dat")},
      {"in.dat", "h.out", SameFile("h.out", "in.dat")},
      {"via-link.dat", "other.out", SameFile("other.out", "via-link.dat")},
      {"in.dat", "pipe.out", NotAFile("pipe.out", "a FIFO")},
      {"in.dat", "folder.out", "File access denied"},  // as a folder always was
      {"in.dat", "/dev/null", NotAFile("/dev/null", "a character device")},
      // A link at the report path is replaced, so even one to the data passes.
      {"other.out", "via-link.dat", ""},
      {"in.dat", "other.out", ""},
      {"in.dat", "new.out", ""},
      {"missing.dat", "other.out", ""},
      {"in.dat", "no/such/folder/r.out", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data + " -> " + c.report);
    if (c.message.empty()) {
      EXPECT_NO_THROW(CheckReportTarget(c.data, c.report));
    } else {
      ExpectInOutError([&] { CheckReportTarget(c.data, c.report); }, kFileAccessDenied, c.message);
    }
  }
  // No call above, refusing or passing, may have changed the data.
  EXPECT_EQ(ReadWholeFile("in.dat"), "data");
}

TEST(CheckReportTarget, JudgesLinksTheSameWithoutPrivileges) {
  ScratchDir dir;
  const std::string data = dir.File("in.dat");
  const std::string link = dir.File("link.out");
  const std::string hard = dir.File("hard.out");
  WriteWholeFile(data, "data");
  ASSERT_EQ(::symlink(data.c_str(), link.c_str()), 0);
  ASSERT_EQ(::link(data.c_str(), hard.c_str()), 0);
  // The lambda reports through its return value: empty at the end, otherwise what went wrong.
  ExpectUnprivileged(dir.Path(), [&]() -> std::string {
    CheckReportTarget(data, link);
    try {
      CheckReportTarget(data, hard);
      return "a hard link to the data passed";
    } catch (const EInOutError& e) {
      // An error with another text is handed back, so the failure shows what was said.
      if (std::string(e.what()) != SameFile(hard, data)) return e.what();
    }
    return "";
  });
}

}  // namespace

}  // namespace vantor
