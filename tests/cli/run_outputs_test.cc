// vantor-pca's outputs as one set, tried as a hostile user would: outputs that
// name the run's inputs or each other, late failures, files the user may not
// write, modes, devices and system links, two runs into one folder, and
// interrupts and kills at any moment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/output/atomic_file.h"
#include "tests/cli/process.h"
#include "tests/support/unprivileged.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// A tabbed table of `samples` x `variables` with varied values; `names` the
// variable names when given.
std::string Table(int samples, int variables, std::vector<std::string> names = {}) {
  std::string text = "Filename\tIon\tSample\tComment";
  for (int d = 5; d <= 13; ++d)
    text += "\tD" + std::to_string(d);
  for (int v = 0; v < variables; ++v)
    text += "\t" + (names.empty() ? "m" + std::to_string(v + 1) : names[v]);
  text += "\r\n";
  for (int i = 1; i <= samples; ++i) {
    text += "run" + std::to_string(i) + ".ita\t+\tS" + std::to_string(i) + "\t";
    text += std::string(10, '\t');  // the comment and descriptors 5 to 13, empty
    for (int v = 0; v < variables; ++v) {
      const long cell = (i * 7919L + (v + 1) * 104729L + i * v * 31L) % 1000;
      text += std::to_string(cell / 10.0 + (v + 1) * (i % 3 + 1));
      text += v + 1 < variables ? "\t" : "";
    }
    text += "\r\n";
  }
  return text;
}

bool AnyPartialFile(const fs::path& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().filename().string().find(kPartialMarker) != std::string::npos) return true;
  return false;
}

class RunOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(File("data.dat"), Table(12, 5));
    fs::create_directory(File("d"));
  }
  std::string File(const std::string& name) const { return folder_.File(name).string(); }
  std::string Read(const std::string& name) const { return ReadBytes(File(name)); }
  void Put(const std::string& name, const std::string& bytes) const {
    WriteBytes(File(name), bytes);
  }
  ProcessOutcome Run(const std::vector<std::string>& args) const { return folder_.Run(args); }

  ScratchProcessFolder folder_;
};

// Fault 1 of the list: outputs that would replace the run's own inputs or each other.
TEST_F(RunOutputsTest, OutputsNeverReplaceTheRunsInputsOrEachOther) {
  ASSERT_EQ(Run({"--scaling", "unit", "--save-model", "m.json", "data.dat"}).status, 0);
  const std::string model = Read("m.json");
  const std::string data = Read("data.dat");
  Put("d/scores.tsv", data);
  Put("d/t2q.tsv", model);
  Put("d/loadings.tsv", "old loadings");
  Put("scores.tsv", "old scores");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--tables", "d", "-o", "d/r.out", "d/scores.tsv"},
       "The table \"d/scores.tsv\" would replace the data file \"d/scores.tsv\""},
      {{"--apply", "d/t2q.tsv", "--tables", "d", "data.dat"},
       "The table \"d/t2q.tsv\" would replace the model \"d/t2q.tsv\""},
      {{"--scaling", "unit", "--save-model", "d/loadings.tsv", "--tables", "d", "data.dat"},
       "The model \"d/loadings.tsv\" and the table \"d/loadings.tsv\" name the same file"},
      {{"-o", "scores.tsv", "--tables", ".", "data.dat"},
       "The table \"./scores.tsv\" and the report \"scores.tsv\" name the same file"},
      {{"-o", "d/scree.svg", "--plots", "d", "data.dat"},
       "The plot \"d/scree.svg\" and the report \"d/scree.svg\" name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ProcessOutcome o = Run(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(Read("d/scores.tsv"), data);
  EXPECT_EQ(Read("d/t2q.tsv"), model);
  EXPECT_EQ(Read("d/loadings.tsv"), "old loadings");
  EXPECT_EQ(Read("scores.tsv"), "old scores");
  EXPECT_FALSE(fs::exists(File("d/r.out")));
  EXPECT_FALSE(fs::exists(File("d/eigenvalues.tsv")));
  EXPECT_FALSE(AnyPartialFile(File(".")));
}

// Faults 2 and 3: a failure found after the analysis, or a file of the set that
// may not be replaced, leaves the report and every table of the earlier run.
TEST_F(RunOutputsTest, AFailureAnywhereLeavesEveryEarlierFile) {
  WriteBytes(File("twice.dat"), Table(12, 4, {"A", "B", "A", "C"}));
  const std::vector<std::string> outputs = {"data.out", "d/eigenvalues.tsv", "d/loadings.tsv",
                                            "d/scores.tsv", "d/t2q.tsv"};
  for (const std::string& name : outputs)
    Put(name, "earlier " + name);
  Put("twice.out", "earlier twice.out");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--scaling", "unit", "--components", "99", "--tables", "d", "data.dat"}, "99"},
      {{"--scaling", "unit", "--save-model", "none/m.json", "--tables", "d", "data.dat"},
       "the folder \"none\" does not exist"},
      {{"--scaling", "unit", "--save-model", "m.json", "-o", "twice.out", "twice.dat"}, "\"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 3]);
    const ProcessOutcome o = Run(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  for (const std::string& name : outputs)
    EXPECT_EQ(Read(name), "earlier " + name);
  EXPECT_EQ(Read("twice.out"), "earlier twice.out");
  EXPECT_FALSE(fs::exists(File("m.json")));
  EXPECT_FALSE(AnyPartialFile(File(".")));

  // One table the user may not write: refused by name before the analysis. As
  // root the run is an ordinary user's, who owns the rest.
  ASSERT_EQ(::chmod(File("d/scores.tsv").c_str(), 0444), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(File("d").c_str(), 65534, 65534), 0);
    for (const std::string& name : outputs)
      ASSERT_EQ(::chown(File(name).c_str(), 65534, 65534), 0);
  }
  ExpectUnprivileged(File("."), [&]() -> std::string {
    const ProcessOutcome o = Run({"--tables", "d", "data.dat"});
    const std::string says =
        "Cannot write the table to \"d/scores.tsv\": the file may not be "
        "written by this user.\n";
    if (o.status != 1 || o.err != says) return o.err;
    for (const std::string& name : outputs)
      if (Read(name) != "earlier " + name) return name + " changed";
    return "";
  });
}

// Fault 4: a replaced report or table keeps the mode the user gave it.
TEST_F(RunOutputsTest, ReplacedFilesKeepTheirMode) {
  Put("data.out", "old");
  Put("d/scores.tsv", "old");
  ASSERT_EQ(::chmod(File("data.out").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(File("d/scores.tsv").c_str(), 0640), 0);
  ASSERT_EQ(Run({"--tables", "d", "data.dat"}).status, 0);
  struct stat info;
  ASSERT_EQ(::stat(File("data.out").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(File("d/scores.tsv").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_NE(Read("d/scores.tsv"), "old");
}

// Fault 5: a device or a system link at an output's path is refused, never
// replaced; "-o -" is the way to standard output.
TEST_F(RunOutputsTest, DevicesAndSystemLinksAreRefusedAndDashIsStandardOutput) {
  ASSERT_EQ(::symlink("/proc/self/fd/1", File("stdout").c_str()), 0);
  ASSERT_EQ(::mkfifo(File("fifo.out").c_str(), 0600), 0);
  // A device node of the test's own; only root may make one.
  const bool device = ::mknod(File("null.out").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  std::vector<std::pair<std::string, std::string>> cases = {
      {"stdout", "it is a link to an open file of a process (\"/proc/self/fd/1\")"},
      {"fifo.out", "it is a FIFO, not a regular file"},
  };
  if (device) cases.push_back({"null.out", "it is a character device, not a regular file"});
  for (const auto& [path, says] : cases) {
    const ProcessOutcome o = Run({"-o", path, "data.dat"});
    EXPECT_EQ(o.status, 1) << path;
    EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
  }
  struct stat info;
  ASSERT_EQ(::lstat(File("stdout").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  if (device) {
    ASSERT_EQ(::lstat(File("null.out").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }

  ASSERT_EQ(Run({"--quiet", "data.dat"}).status, 0);
  const ProcessOutcome dash = Run({"-o", "-", "data.dat"});
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.out, Read("data.out"));
  EXPECT_NE(dash.err.find("Report written to -"), std::string::npos) << dash.err;
}

// Names: a prefix for tables and plots, and an earlier run's file that this
// run does not write is left alone and named.
TEST_F(RunOutputsTest, PrefixedNamesAndEarlierFilesLeftAlone) {
  WriteBytes(File("two.dat"), Table(10, 2));
  Put("d/run1-loadings-F3.svg", "an earlier third factor");
  const ProcessOutcome o =
      Run({"--output-prefix", "run1", "--tables", "d", "--plots", "d", "two.dat"});
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* name :
       {"run1-eigenvalues.tsv", "run1-loadings.tsv", "run1-scores.tsv", "run1-scree.svg",
        "run1-scores.svg", "run1-loadings-F1.svg", "run1-loadings-F2.svg"})
    EXPECT_TRUE(fs::exists(File("d/") + name)) << name;
  EXPECT_FALSE(fs::exists(File("d/scores.tsv")));
  EXPECT_EQ(Read("d/run1-loadings-F3.svg"), "an earlier third factor");
  EXPECT_NE(o.err.find("Notice: \"d/run1-loadings-F3.svg\" is an earlier run's; this run did "
                       "not write it"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(Run({"--output-prefix", "a/b", "two.dat"}).status, 2);
}

// Two runs into one folder: the second waits for the first's lock, saying so,
// or with --no-wait is refused and writes nothing.
TEST_F(RunOutputsTest, OneRunPerFolderAtATime) {
  const int held = ::open(File("d").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const ProcessOutcome refused = Run({"--no-wait", "--tables", "d", "data.dat"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Another run is writing into the folder \"d\""), std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(File("d/scores.tsv")));
  EXPECT_FALSE(fs::exists(File("data.out")));

  // Released once the run says it waits (what it prints goes to the folder's
  // .stderr), however slowly it got there; at the latest after a minute.
  std::thread release([&] {
    for (int i = 0; i < 600; ++i) {
      if (Read(".stderr").find("Waiting for another run") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::flock(held, LOCK_UN);
  });
  const ProcessOutcome waited = Run({"--tables", "d", "data.dat"});
  release.join();
  ::close(held);
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_NE(waited.err.find("Waiting for another run to finish writing into \"d\""),
            std::string::npos)
      << waited.err;
  EXPECT_TRUE(fs::exists(File("d/scores.tsv")));
}

// Interrupted or killed at any moment, a run leaves each output old or new,
// never a part. SIGINT, SIGTERM and SIGHUP also leave no temporary file and
// never a mix of the two runs' files; SIGKILL may mix them only during the
// renames, and leaves its temporary files.
class RunInterruptTest : public RunOutputsTest {
 protected:
  void SetUp() override {
    // Large enough that the run takes a while (a full report of 4 MB), small
    // enough for many rounds under the sanitizers.
    WriteBytes(File("big.dat"), Table(2000, 60));
    fs::create_directory(File("d"));
    // The complete new set, from an uninterrupted run.
    const ProcessOutcome first = Run(args_);
    ASSERT_EQ(first.status, 0) << first.err;
    for (const std::string& name : outputs_)
      fresh_[name] = Read(name);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(args_).status, 0);
    runTime_ = std::chrono::steady_clock::now() - start;
  }

  void PutOld() {
    for (const std::string& name : outputs_)
      Put(name, "old " + name);
  }

  // Which set each output holds: 'o' old, 'n' new, '?' neither.
  std::string Kinds() const {
    std::string kinds;
    for (const std::string& name : outputs_) {
      const std::string bytes = Read(name);
      kinds += bytes == "old " + name ? 'o' : bytes == fresh_.at(name) ? 'n' : '?';
    }
    return kinds;
  }

  // Runs `rounds` times, sending `signal` after a random share of a run's time.
  void Interrupt(int signal, int rounds,
                 const std::function<void(int, const std::string&)>& check) {
    std::mt19937 random(static_cast<unsigned>(signal) * 7919u + 17u);
    std::uniform_real_distribution<double> share(0.0, 1.1);
    for (int round = 0; round < rounds; ++round) {
      PutOld();
      const pid_t pid = folder_.Start(args_);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(
          std::chrono::duration_cast<std::chrono::microseconds>(runTime_ * share(random)));
      ::kill(pid, signal);
      const int status = ScratchProcessFolder::Wait(pid);
      SCOPED_TRACE("round " + std::to_string(round) + ", status " + std::to_string(status));
      check(status, Kinds());
    }
  }

  const std::vector<std::string> args_ = {"--scaling",    "unit",     "--report", "full",
                                          "--tables",     "d",        "-o",       "d/r.out",
                                          "--save-model", "d/m.json", "big.dat"};
  const std::vector<std::string> outputs_ = {"d/r.out",      "d/eigenvalues.tsv", "d/loadings.tsv",
                                             "d/scores.tsv", "d/t2q.tsv",         "d/m.json"};
  std::map<std::string, std::string> fresh_;
  std::chrono::steady_clock::duration runTime_{};
};

TEST_F(RunInterruptTest, InterruptsLeaveNoTemporaryFileAndOneWholeSet) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Interrupt(signal, 6, [&](int status, const std::string& kinds) {
      EXPECT_TRUE(status == 0 || status == 128 + signal);
      const std::string all(kinds.size(), status == 0 ? 'n' : kinds[0]);
      EXPECT_EQ(kinds, all);
      EXPECT_NE(kinds[0], '?');
      EXPECT_FALSE(AnyPartialFile(File("d")));
    });
  }
}

TEST_F(RunInterruptTest, KillsLeaveEachFileOldOrNewNeverAPart) {
  Interrupt(SIGKILL, 20, [&](int status, const std::string& kinds) {
    EXPECT_TRUE(status == 0 || status == 128 + SIGKILL);
    EXPECT_EQ(kinds.find('?'), std::string::npos) << kinds;
    if (status == 0) {
      EXPECT_EQ(kinds, std::string(kinds.size(), 'n'));
    }
  });
}

}  // namespace
}  // namespace vantor
