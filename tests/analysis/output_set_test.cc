// The output set: what it refuses before any work, all or nothing at the
// commit, modes and owners kept, and the folder lock between runs.
#include "analysis/output/output_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/output/atomic_file.h"
#include "data/file_errors.h"
#include "tests/support/error_checks.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/unprivileged.h"

namespace vantor {

namespace {

// Expected text for an output that collides with an input. Both paths are quoted as the caller
// spelled them, not normalised: input "in.dat" against member "./in.dat" must show both spellings,
// although they were found to be one file.
std::string SameAsInput(const std::string& role, const std::string& path, const std::string& what,
                        const std::string& input, const std::string& hint) {
  return "The " + role + " \"" + path + "\" would replace the " + what + " \"" + input +
         "\": both name the same file; " + hint;
}

// The kind carries its own article, as in "a FIFO", because it is pasted straight after "it is".
std::string NotAFile(const std::string& role, const std::string& path, const std::string& kind) {
  return "Cannot write the " + role + " to \"" + path + "\": it is " + kind +
         ", not a regular file";
}

// Here the kind describes what the link leads to, not the path itself: "to-pipe.tsv" is reported
// as a link to "a FIFO", while "pipe.out" given directly gets the NotAFile text.
std::string LinkTo(const std::string& role, const std::string& path, const std::string& kind) {
  return "Cannot write the " + role + " to \"" + path + "\": it is a link to " + kind +
         ", not to a regular file";
}

// Runs in the scratch folder, so that relative spellings mean what they say.
class CurrentFolder {
 public:
  // The old folder is read in the initialiser list, before the body changes it; read afterwards,
  // it would be the scratch folder and the destructor would go nowhere.
  explicit CurrentFolder(const std::filesystem::path& dir)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  // Runs on every way out of the test, including the early return of a failed ASSERT. Declared
  // after the ScratchDir, the object is destroyed first, so the process has left the folder before
  // the ScratchDir's own destructor runs.
  ~CurrentFolder() { std::filesystem::current_path(before_); }

 private:
  // Absolute, as current_path() returns it, so it still leads back after the change of folder.
  std::filesystem::path before_;
};

// One planned output. The role matters as much as the path, since it picks the wording of a
// refusal: "folder.out" as a report gives only "File access denied", as a model the full sentence
// about a folder.
struct Member {
  std::string path;
  OutputRole role;
};

// Builds a set of the inputs (path, what) and members and checks it.
void CheckSet(const std::vector<std::pair<std::string, std::string>>& inputs,
              const std::vector<Member>& members) {
  // A new set for each call, so no input or member carries over from one case to the next. Nothing
  // is written or committed here; a refusal leaves as the exception of Check().
  OutputSet set;
  for (const auto& [path, what] : inputs)
    set.AddInput(path, what);
  for (const Member& m : members)
    set.Plan(m.path, m.role);
  set.Check();
}

// Sorted because directory_iterator gives its entries in no specified order. Only this folder is
// read, not the ones below it.
std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Looks for the marker anywhere in the name, so it holds wherever the temporary name carries it.
bool AnyPartialFile(const std::filesystem::path& dir) {
  for (const std::string& name : Entries(dir))
    if (name.find(kPartialMarker) != std::string::npos) return true;
  return false;
}

TEST(OutputSet, RefusesInputsOtherMembersAndWhatIsNoFile) {
  ScratchDir dir;
  CurrentFolder here(dir.Path());
  WriteWholeFile("in.dat", "data");
  WriteWholeFile("sample.out", "data");
  WriteWholeFile("other.out", "old report");
  WriteWholeFile("m.json", "model");
  // A hard link is the same file under a second name, with no link to follow. Comparing resolved
  // paths would let "h.out" through; only the file's identity shows that it is the data.
  ASSERT_EQ(::link("in.dat", "h.out"), 0);
  ASSERT_EQ(::symlink("other.out", "via-link.dat"), 0);
  ASSERT_EQ(::mkfifo("pipe.out", 0600), 0);
  ASSERT_EQ(::mkdir("folder.out", 0700), 0);
  ASSERT_EQ(::symlink("pipe.out", "to-pipe.tsv"), 0);
  ASSERT_EQ(::symlink("folder.out", "to-folder.tsv"), 0);
  // A link to nothing is accepted as a target, unlike the two above, which lead to something that
  // exists and is no regular file.
  ASSERT_EQ(::symlink("missing-target", "dangling.tsv"), 0);
  // What /dev/stdout is on Linux: a link into the process's open files.
  ASSERT_EQ(::symlink("/proc/self/fd/1", "stdout"), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The short relative name fits the small fixed array sun_path, which a full scratch path might
  // overrun; it lands in the scratch folder because that is the current one.
  std::strcpy(address.sun_path, "socket.out");
  // Binding is what creates the socket's entry in the folder; no listen() is needed for that.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A device node of our own, never the machine's /dev; only root may make one.
  const bool device = ::mknod("null.out", S_IFCHR | 0666, makedev(1, 3)) == 0;

  const auto R = OutputRole::Report;
  const auto T = OutputRole::Table;
  const auto M = OutputRole::Model;
  const std::pair<std::string, std::string> data{"in.dat", "data file"};
  const std::string reportHint = "choose another report file";
  const std::string tableHint = "choose another folder or prefix";
  // A set and its expected outcome. Code 5 goes with a clash or a target that is not a regular
  // file, code 3 with a parent that is not an existing folder, which includes "in.dat/t.tsv",
  // where the parent is a file.
  struct Case {
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<Member> members;
    int code;
    std::string message;  // "" when the set may be written
  } cases[] = {
      {{data},
       {{"in.dat", R}},
       5,
       SameAsInput("report", "in.dat", "data file", "in.dat", reportHint)},
      {{data},
       {{"./in.dat", R}},
       5,
       SameAsInput("report", "./in.dat", "data file", "in.dat", reportHint)},
      {{data},
       {{dir.File("in.dat"), R}},
       5,
       SameAsInput("report", dir.File("in.dat"), "data file", "in.dat", reportHint)},
      {{data},
       {{"h.out", R}},
       5,
       SameAsInput("report", "h.out", "data file", "in.dat", reportHint)},
      {{{"via-link.dat", "data file"}},
       {{"other.out", R}},
       5,
       SameAsInput("report", "other.out", "data file", "via-link.dat", reportHint)},
      // The run reads through the link: replacing the link loses the user's name for the data.
      {{{"via-link.dat", "data file"}},
       {{"via-link.dat", T}},
       5,
       SameAsInput("table", "via-link.dat", "data file", "via-link.dat", tableHint)},
      {{data, {"m.json", "model"}},
       {{"r.out", R}, {"m.json", T}},
       5,
       SameAsInput("table", "m.json", "model", "m.json", tableHint)},
      {{data},
       {{"scores.tsv", R}, {"./scores.tsv", T}},
       5,
       "The table \"./scores.tsv\" and the report \"scores.tsv\" name the same file; " + tableHint},
      {{data},
       {{"r.out", R}, {"h2.tsv", T}, {"folder.out/../h2.tsv", M}},
       5,
       "The model \"folder.out/../h2.tsv\" and the table \"h2.tsv\" name the same file; "
       "choose another model file"},
      {{data}, {{"pipe.out", R}}, 5, NotAFile("report", "pipe.out", "a FIFO")},
      {{data}, {{"socket.out", T}}, 5, NotAFile("table", "socket.out", "a socket")},
      {{data}, {{"folder.out", R}}, 5, "File access denied"},  // as a folder always was
      {{data}, {{"folder.out", M}}, 5, NotAFile("model", "folder.out", "a folder")},
      {{data}, {{"to-pipe.tsv", T}}, 5, LinkTo("table", "to-pipe.tsv", "a FIFO")},
      {{data}, {{"to-folder.tsv", T}}, 5, LinkTo("table", "to-folder.tsv", "a folder")},
      {{data},
       {{"stdout", R}},
       5,
       "Cannot write the report to \"stdout\": it is a link to an open file of a process "
       "(\"/proc/self/fd/1\"), not to a regular file"},
      {{data}, {{"no/such/r.out", R}}, 3, "Invalid filename"},
      {{data},
       {{"no/such/t.tsv", T}},
       3,
       "Cannot write the table to \"no/such/t.tsv\": the folder \"no/such\" does not exist"},
      {{data},
       {{"in.dat/t.tsv", T}},
       3,
       "Cannot write the table to \"in.dat/t.tsv\": the folder \"in.dat\" does not exist"},
      // A link at a member's path is replaced, so even one to the data passes.
      {{{"other.out", "data file"}}, {{"via-link.dat", R}}, 0, ""},
      {{data}, {{"dangling.tsv", T}}, 0, ""},
      {{data}, {{"other.out", R}, {"new.tsv", T}, {"m2.json", M}}, 0, ""},
      {{data}, {{"-", R}, {"new.tsv", T}}, 0, ""},  // standard output
      {{{"missing.dat", "data file"}}, {{"other.out", R}}, 0, ""},
  };
  // The trace names the last member because, in the refused sets with several members, that is the
  // one the message is about.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members.back().path);
    if (c.message.empty()) {
      EXPECT_NO_THROW(CheckSet(c.inputs, c.members));
    } else {
      ExpectInOutError([&] { CheckSet(c.inputs, c.members); }, c.code, c.message);
    }
  }
  // Where mknod() was not permitted there is no node to test, so the case is passed over instead
  // of failing.
  if (device) {
    ExpectInOutError(
        [&] {
          CheckSet({data}, {{"null.out", R}});
        },
        5, NotAFile("report", "null.out", "a character device"));
  }
  ::close(sock);
  // Checking alone must change nothing, even for sets that pass: "other.out" was an accepted
  // report target above and still holds its old text.
  EXPECT_EQ(ReadWholeFile("in.dat"), "data");
  EXPECT_EQ(ReadWholeFile("other.out"), "old report");
}

// Every member written, then put in place only by Commit(); a failure or a
// set dropped before it leaves every earlier file as it was and no temporary file.
TEST(OutputSet, PutsEveryFileInPlaceTogetherOrNone) {
  ScratchDir dir;
  const std::vector<std::string> names = {"r.out", "a.tsv", "b.tsv"};
  for (const std::string& name : names)
    WriteWholeFile(dir.File(name), "old " + name);
  WriteWholeFile(dir.File("c.tsv"), "old c.tsv");  // planned, not written this time

  // Plans the same four members for the failing runs and the successful one; "c.tsv" is in the
  // plan but not in names, so no loop writes it.
  auto plan = [&](OutputSet& set) {
    set.Plan(dir.File("r.out"), OutputRole::Report);
    for (const char* table : {"a.tsv", "b.tsv", "c.tsv"})
      set.Plan(dir.File(table), OutputRole::Table);
    set.Check();
  };
  // The failure comes before any write at 0, after "r.out" at 1, and after "r.out" and "a.tsv" at
  // 2, so the clean-up is tried with none, one and two new files pending.
  for (int failAt = 0; failAt < 3; ++failAt) {
    SCOPED_TRACE(failAt);
    try {
      // Declared inside the try block, so that unwinding destroys the set before the checks below
      // look for leftovers.
      OutputSet set;
      plan(set);
      for (int i = 0; i < 3; ++i) {
        if (i == failAt) throw std::runtime_error("late check failed");
        set.Write(dir.File(names[i]), "new " + names[i]);
      }
      set.Commit();
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error&) {
    }
    for (const std::string& name : names)
      EXPECT_EQ(ReadWholeFile(dir.File(name)), "old " + name);
    EXPECT_FALSE(AnyPartialFile(dir.Path()));
  }
  OutputSet set;
  plan(set);
  for (const std::string& name : names)
    set.Write(dir.File(name), "new " + name);
  EXPECT_EQ(ReadWholeFile(dir.File("a.tsv")), "old a.tsv");  // nothing before the commit
  // Commit() returns the planned paths that were not written in this run. Here that is "c.tsv"
  // alone, whose earlier file stays in place.
  EXPECT_EQ(set.Commit(), std::vector<std::string>{dir.File("c.tsv")});
  for (const std::string& name : names)
    EXPECT_EQ(ReadWholeFile(dir.File(name)), "new " + name);
  EXPECT_EQ(ReadWholeFile(dir.File("c.tsv")), "old c.tsv");
  EXPECT_FALSE(AnyPartialFile(dir.Path()));
}

TEST(OutputSet, AReplacedFileKeepsItsModeAndOwner) {
  ScratchDir dir;
  const std::string privateFile = dir.File("private.tsv");
  const std::string shared = dir.File("shared.tsv");
  const std::string fresh = dir.File("fresh.tsv");
  WriteWholeFile(privateFile, "old");
  WriteWholeFile(shared, "old");
  ASSERT_EQ(::chmod(privateFile.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0664), 0);
  // Root replacing a user's file gives the new one to that user.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
  }
  // A fixed mask makes the modes below predictable whatever the caller's was. It would also strip
  // group write from a file created as 0664, so "shared.tsv" ends as 0664 only if the old mode is
  // applied explicitly. The mask belongs to the whole process, hence the restore after the commit.
  const mode_t mask = ::umask(022);
  OutputSet set;
  for (const std::string& path : {privateFile, shared, fresh})
    set.Plan(path, OutputRole::Table);
  set.Check();
  for (const std::string& path : {privateFile, shared, fresh})
    set.Write(path, "new");
  set.Commit();
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(privateFile.c_str(), &info), 0);
  // The mask 07777 drops the file type bits, which st_mode holds as well.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(shared.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  // With no earlier file to copy from, the mode is the usual 0666 less the umask: 0666 & ~022 =
  // 0644.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadWholeFile(shared), "new");
}

// Root writes whatever it likes: these run as an ordinary user.
TEST(OutputSet, RefusesWhatThisUserMayNotWriteAndNamesIt) {
  ScratchDir dir;
  const std::string data = dir.File("in.dat");
  const std::string locked = dir.File("locked.tsv");
  const std::string sub = dir.File("closed");
  WriteWholeFile(data, "data");
  WriteWholeFile(locked, "old");
  // Renaming over a file needs write permission on its folder, not on the file, so a read-only
  // target is refused only if its own mode is looked at.
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(sub.c_str(), 0555), 0);
  // The body reports through its return value: the first disagreement as text, or an empty string
  // when every case was refused as expected.
  ExpectUnprivileged(dir.Path(), [&]() -> std::string {
    const std::vector<std::pair<Member, std::string>> cases = {
        {Member{locked, OutputRole::Table},
         "Cannot write the table to \"" + locked + "\": the file may not be written by this user"},
        {Member{locked, OutputRole::Report}, "File access denied"},
        {Member{sub + "/t.tsv", OutputRole::Plot}, "Cannot write the plot to \"" + sub +
                                                       "/t.tsv\": the folder \"" + sub +
                                                       "\" is not writable"},
        {Member{sub + "/r.out", OutputRole::Report}, "File access denied"},
    };
    for (const auto& [member, message] : cases) {
      try {
        // The acceptable "ok.tsv" is planned first, so one good member must not hide the refusal
        // of the next.
        CheckSet({{data, "data file"}}, {{dir.File("ok.tsv"), OutputRole::Table}, member});
        return "no refusal of " + member.path;
      } catch (const EInOutError& e) {
        // The message is a std::string, so this compares the text and not two pointers.
        if (e.ErrorCode() != kFileAccessDenied || e.what() != message) return e.what();
      }
    }
    return "";
  });
  EXPECT_EQ(ReadWholeFile(locked), "old");
}

// Another run holding the folder: --no-wait refuses, otherwise the set waits,
// says so once after a second, and may be cancelled meanwhile.
TEST(OutputSet, WaitsForAnotherRunsLockOrRefuses) {
  ScratchDir dir;
  const std::string table = dir.File("t.tsv");
  WriteWholeFile(table, "old");
  const int held = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  // A lock of another open file description stands for another process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // A whole run from plan to commit, so the tests hold whichever step takes the lock.
  auto write = [&](OutputSetOptions options) {
    OutputSet set(std::move(options));
    set.Plan(table, OutputRole::Table);
    set.Check();
    set.Write(table, "new");
    set.Commit();
  };
  OutputSetOptions refuse;
  refuse.wait = false;
  ExpectInOutError([&] { write(refuse); }, kFileAccessDenied,
                   "Another run is writing into the folder \"" + dir.Path().string() +
                       "\"; this run did not wait for it and wrote nothing");
  EXPECT_EQ(ReadWholeFile(table), "old");

  OutputSetOptions cancel;
  // Returning false asks for cancellation. The lock is still held at this point, so a wait that
  // did not call the callback would hang here.
  cancel.progress.callback = [](ProgressStage, double) { return false; };
  EXPECT_THROW(write(cancel), ECancelled);
  EXPECT_EQ(ReadWholeFile(table), "old");
  EXPECT_FALSE(AnyPartialFile(dir.Path()));

  // Atomic, so the count is sound whichever thread makes the call.
  std::atomic<int> told{0};
  OutputSetOptions wait;
  wait.waiting = [&](const std::string& folder) {
    EXPECT_EQ(folder, dir.Path().string());
    ++told;
  };
  // Must start before write(wait), which blocks this thread: without a second thread nobody would
  // release the lock.
  std::thread other([&] {
    // Half a second past the one-second mark, so the notice is due before the lock is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::flock(held, LOCK_UN);
  });
  write(wait);
  // Joined before the descriptor is closed, because the thread still unlocks through it.
  other.join();
  ::close(held);
  EXPECT_EQ(told.load(), 1);
  EXPECT_EQ(ReadWholeFile(table), "new");
}

}  // namespace

}  // namespace vantor
