// Files put in place behind the writer: all of them after Wait(), none after a
// failure of an earlier one, and still all when the owner leaves early.
#include "analysis/file_commits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/report_writer.h"
#include "tests/support/error_checks.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteInto(FileCommits& commits, const std::string& path, const std::string& text) {
  ReportFile file(path);
  file.Write(text);
  file.Close(&commits);
}

TEST(FileCommits, EveryFileIsInPlaceAfterWait) {
  ScratchDir dir;
  dir.Write("a.tsv", "old a");
  FileCommits commits;
  // The long one goes to the file past the gathering buffer, in one piece.
  const std::string longText(300000, 'x');
  WriteInto(commits, dir.Path("a.tsv"), "new a");
  WriteInto(commits, dir.Path("b.tsv"), longText);
  WriteInto(commits, dir.Path("c.tsv"), "new c");
  commits.Wait();
  EXPECT_EQ(ReadWholeFile(dir.Path("a.tsv")), "new a");
  EXPECT_EQ(ReadWholeFile(dir.Path("b.tsv")), longText);
  EXPECT_EQ(ReadWholeFile(dir.Path("c.tsv")), "new c");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.tsv", "b.tsv", "c.tsv"}));
  // More files after a Wait() start the thread again.
  WriteInto(commits, dir.Path("a.tsv"), "newer a");
  commits.Wait();
  EXPECT_EQ(ReadWholeFile(dir.Path("a.tsv")), "newer a");
}

// The second file cannot be renamed (a folder took its place while it was
// written): it is raised by Wait(), the first stays in place, the third never
// replaces its old file, and no temporary file is left behind.
TEST(FileCommits, AFailureIsRaisedAndKeepsTheLaterFilesOut) {
  ScratchDir dir;
  dir.Write("c.tsv", "old c");
  FileCommits commits;
  WriteInto(commits, dir.Path("a.tsv"), "new a");
  {
    ReportFile file(dir.Path("b.tsv"));
    file.Write("new b");
    fs::create_directory(dir.Path("b.tsv"));
    dir.Write("b.tsv/inside", "kept");
    file.Close(&commits);
  }
  // Depending on how far the committing thread got, the failure is raised here
  // already or only by Wait(); the files end the same either way.
  bool raisedByAdd = false;
  try {
    WriteInto(commits, dir.Path("c.tsv"), "new c");
  } catch (const EInOutError& error) {
    raisedByAdd = true;
    EXPECT_EQ(error.ErrorCode(), kFileAccessDenied);
  }
  if (!raisedByAdd)
    ExpectInOutError([&] { commits.Wait(); }, kFileAccessDenied, "File access denied");
  EXPECT_EQ(ReadWholeFile(dir.Path("a.tsv")), "new a");
  EXPECT_EQ(ReadWholeFile(dir.Path("b.tsv/inside")), "kept");
  EXPECT_EQ(ReadWholeFile(dir.Path("c.tsv")), "old c");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.tsv", "b.tsv", "c.tsv"}));
  // Once failed, it takes no more files; the new one is removed unseen.
  ExpectInOutError([&] { WriteInto(commits, dir.Path("d.tsv"), "d"); }, kFileAccessDenied,
                   "File access denied");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.tsv", "b.tsv", "c.tsv"}));
}

// An owner leaving with an error of its own still gets the files it finished.
TEST(FileCommits, DestructionWithoutWaitStillPutsTheFilesInPlace) {
  ScratchDir dir;
  {
    FileCommits commits;
    WriteInto(commits, dir.Path("a.tsv"), "new a");
    WriteInto(commits, dir.Path("b.tsv"), "new b");
  }
  EXPECT_EQ(ReadWholeFile(dir.Path("a.tsv")), "new a");
  EXPECT_EQ(ReadWholeFile(dir.Path("b.tsv")), "new b");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.tsv", "b.tsv"}));
}

}  // namespace
}  // namespace vantor
