// Everything one run writes, checked before the work and put in place together.
//
// A run names the files it reads (AddInput: the data file, an applied model) and
// every file it may write (Plan: the report, tables, plots, the model), then
// Check() refuses the whole set before anything is computed when
//  - a member is a file the run reads or another member: the same device and
//    inode, or the same path once its folder is resolved (a member's own link is
//    replaced, never followed, so only its folder is resolved);
//  - a member exists and is not a regular file or a link (to a regular file or
//    to nothing): folders, devices, FIFOs and sockets, links to them, and links
//    into a process's open files (/dev/stdout) are refused, never replaced;
//  - a member's folder is missing or not writable, or an existing member may not
//    be written by this user.
// A refusal is EInOutError with the file's code and a message naming the file
// and the reason; the report keeps the classic messages ("Invalid filename",
// "File access denied") where the classic program gave them. "-" as the report
// is standard output and is not checked.
//
// Writers hand each finished file to the set (Add; ReportFile::Close(set)); a
// thread of the set syncs it to the disk while the caller formats the next one.
// Commit() waits for those syncs, takes an advisory lock (flock) on each member's
// folder, so that two runs into one folder never mix their files, renames every
// file into place in the order planned, syncs the folders and releases the locks.
// While another run holds a folder the set waits for it (telling `waiting` once
// after a second and asking `progress` to go on), or refuses at once when
// `wait` is false. The renames themselves defer SIGINT, SIGTERM and SIGHUP
// (partial_files.h). Any failure before the renames, and destruction without
// Commit(), removes every temporary file and leaves every earlier file as it
// was. Commit() returns the planned members this run did not write that exist
// from an earlier run: they are left alone, and the caller names them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/output/atomic_file.h"
#include "data/file_errors.h"
#include "data/progress.h"

namespace vantor {

enum class OutputRole { Report, Table, Plot, Model, Regions };

// "report", "table", "plot", "model", "regions file".
const char* OutputRoleName(OutputRole role);

// The report path that means standard output.
inline constexpr std::string_view kStandardOutputPath = "-";

struct OutputSetOptions {
  bool wait = true;  // false: refuse when another run is writing into a folder
  std::function<void(const std::string& folder)> waiting;  // once, after a second's wait
  Progress progress;                                       // asked while waiting
};

class OutputSet {
 public:
  explicit OutputSet(OutputSetOptions options = {});
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // `what` names it in messages: "data file", "model".
  void AddInput(const std::string& path, const std::string& what);
  void Plan(const std::string& path, OutputRole role);
  void Check() const;

  // A written file, to be put in place by Commit(); raises an earlier sync failure.
  void Add(std::unique_ptr<AtomicFile> file);
  // A whole small file: written beside its target now, put in place by Commit().
  void Write(const std::string& path, std::string_view bytes);
  std::vector<std::string> Commit();

 private:
  struct Member {
    std::string path;
    OutputRole role;
  };
  struct Input {
    std::string path, what;
  };
  void SyncInTurn();
  void StopSyncing();                          // waits for the queue and the thread; no errors
  void CheckKind(const Member& member) const;  // what stands at the path, its folder

  OutputSetOptions options_;
  std::vector<Input> inputs_;
  std::vector<Member> members_;
  std::vector<std::unique_ptr<AtomicFile>> files_;  // added, in the order added

  // The syncing thread's queue: indexes into files_ not yet finished.
  struct Syncing;
  std::unique_ptr<Syncing> syncing_;
};

// One file written under the set's rules on its own: checked against `inputs`
// (path, what), written beside, put in place.
void WriteOutputFile(const std::string& path, std::string_view bytes, OutputRole role,
                     const std::vector<std::pair<std::string, std::string>>& inputs = {},
                     OutputSetOptions options = {});

// Where a run's tables and plots go: a folder, and a prefix joined to each
// name with "-" ("run1" gives "run1-scores.tsv"); no prefix keeps the plain names.
struct OutputFolder {
  std::string dir;
  std::string prefix;
  std::string PathOf(const std::string& name) const;
};

}  // namespace vantor
