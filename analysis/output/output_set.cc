#include "analysis/output/output_set.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "analysis/output/partial_files.h"
#include "analysis/output/report_target.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr auto kLockPoll = std::chrono::milliseconds(50);
constexpr auto kWaitNotice = std::chrono::seconds(1);

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The folder part of a path ("." for a bare name) and the name.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A member is known by its resolved folder and its own name, since a rename
// replaces that entry of that folder whatever it holds.
std::optional<std::string> ResolvedPath(const std::string& path) {
  auto [folder, name] = FolderAndName(path);
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) == nullptr) return std::nullopt;
  std::string out = resolved;
  if (out.back() != '/') out.push_back('/');
  return out + name;
}

// A file by device and inode; `known` is false for a path that names none.
struct FileId {
  bool known = false;
  dev_t dev = 0;
  ino_t ino = 0;
  bool Same(const FileId& o) const { return known && o.known && dev == o.dev && ino == o.ino; }
};

FileId IdOf(const std::string& path, bool followLink) {
  struct stat info;
  const int rc = followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (rc != 0) return {};
  return FileId{true, info.st_dev, info.st_ino};
}

// Where a link leads, hop by hop: a hop into /proc is a process's open file
// (/dev/stdout, /dev/fd/N), which names whatever the process has open and is
// never a document of the user's.
struct LinkEnd {
  std::string procHop;  // the first hop into /proc, if any
  bool exists = false;
  unsigned mode = 0;
};

LinkEnd FollowLink(const std::string& path) {
  LinkEnd end;
  std::string at = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n < 0) break;
    target[n] = '\0';
    std::string next = target;
    if (next.empty() || next[0] != '/') next = FolderAndName(at).first + "/" + next;
    if (next.rfind("/proc/", 0) == 0) {
      end.procHop = next;
      break;
    }
    struct stat info;
    if (::lstat(next.c_str(), &info) != 0) break;
    if (!S_ISLNK(info.st_mode)) break;
    at = next;
  }
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    end.exists = true;
    end.mode = info.st_mode;
  }
  return end;
}

// A path as the checks compare it: its resolved spelling and the file there.
struct Identity {
  std::optional<std::string> resolved;
  FileId id;
  bool SameAs(const Identity& o) const {
    return id.Same(o.id) || (resolved && o.resolved && *resolved == *o.resolved);
  }
};

std::string ChoiceHint(OutputRole role) {
  switch (role) {
    case OutputRole::Report:
      return "choose another report file";
    case OutputRole::Model:
      return "choose another model file";
    case OutputRole::Regions:
      return "choose another regions file";
    case OutputRole::Table:
    case OutputRole::Plot:
      break;
  }
  return "choose another folder or prefix";
}

[[noreturn]] void Refuse(int code, OutputRole role, const std::string& path,
                         const std::string& reason) {
  throw EInOutError(code, std::string("Cannot write the ") + OutputRoleName(role) + " to " +
                              Quoted(path) + ": " + reason);
}

bool MayWrite(const std::string& path, int how) {
  return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// The folders of the members, each once, in a fixed order (device, inode) so
// that two runs locking the same folders never wait for each other in a circle.
struct FolderLock {
  FileId id;
  std::string folder;
  int fd = -1;
};

std::vector<FolderLock> FoldersOf(const std::vector<std::string>& paths) {
  std::vector<FolderLock> folders;
  for (const std::string& path : paths) {
    const std::string folder = FolderAndName(path).first;
    const FileId id = IdOf(folder, true);
    if (!id.known) continue;  // the rename reports it
    const bool listed = std::any_of(folders.begin(), folders.end(),
                                    [&](const FolderLock& f) { return f.id.Same(id); });
    if (!listed) folders.push_back({id, folder});
  }
  std::sort(folders.begin(), folders.end(), [](const FolderLock& a, const FolderLock& b) {
    return a.id.dev != b.id.dev ? a.id.dev < b.id.dev : a.id.ino < b.id.ino;
  });
  return folders;
}

class FolderLocks {
 public:
  FolderLocks(std::vector<FolderLock> folders, const OutputSetOptions& options)
      : folders_(std::move(folders)) {
    for (FolderLock& f : folders_) {
      f.fd = ::open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // A folder that cannot be opened for the lock (no read right) is written
      // unlocked: the lock is a courtesy between runs, the renames stay atomic.
      if (f.fd < 0) continue;
      Take(f, options);
    }
  }
  ~FolderLocks() {
    for (FolderLock& f : folders_)
      if (f.fd >= 0) ::close(f.fd);  // closing releases the lock
  }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  // The renamed entries last only once the folders are on the disk.
  void SyncFolders() {
    for (FolderLock& f : folders_)
      if (f.fd >= 0) ::fsync(f.fd);
  }

 private:
  static void Take(FolderLock& f, const OutputSetOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
      if (::flock(f.fd, LOCK_EX | LOCK_NB) == 0) return;
      // A file system without locks (some network mounts) gets none.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (errno == EWOULDBLOCK && !options.wait)
        throw EInOutError(kFileAccessDenied,
                          "Another run is writing into the folder " + Quoted(f.folder) +
                              "; this run did not wait for it and wrote nothing");
      if (!told && std::chrono::steady_clock::now() - start >= kWaitNotice) {
        told = true;
        if (options.waiting) options.waiting(f.folder);
      }
      options.progress.Check(ProgressStage::Waiting, 0.0);
      std::this_thread::sleep_for(kLockPoll);
    }
  }
  std::vector<FolderLock> folders_;
};

}  // namespace

const char* OutputRoleName(OutputRole role) {
  switch (role) {
    case OutputRole::Report:
      return "report";
    case OutputRole::Table:
      return "table";
    case OutputRole::Plot:
      return "plot";
    case OutputRole::Model:
      return "model";
    case OutputRole::Regions:
      return "regions file";
  }
  return "file";
}

std::string OutputFolder::PathOf(const std::string& name) const {
  const std::string file = prefix.empty() ? name : prefix + "-" + name;
  return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

// The syncing thread and its queue of files added but not yet finished.
struct OutputSet::Syncing {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<AtomicFile*> queue;  // the front one is being synced
  std::exception_ptr failure;
  bool closing = false;
  std::thread thread;
};

OutputSet::OutputSet(OutputSetOptions options)
    : options_(std::move(options)), syncing_(std::make_unique<Syncing>()) {}

OutputSet::~OutputSet() {
  StopSyncing();
  // files_ go with their temporary files.
}

void OutputSet::AddInput(const std::string& path, const std::string& what) {
  inputs_.push_back({path, what});
}

void OutputSet::Plan(const std::string& path, OutputRole role) {
  members_.push_back({path, role});
}

void OutputSet::Check() const {
  // Each path is resolved and examined once; the pairs are compared after.
  std::vector<Identity> inputs, members;
  for (const Input& input : inputs_)
    inputs.push_back({ResolvedPath(input.path), IdOf(input.path, true)});
  for (const Member& member : members_) {
    CheckKind(member);
    struct stat info;
    const bool file = ::lstat(member.path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode);
    // A member's own link is replaced, not followed: only a file there is the member.
    members.push_back(
        {ResolvedPath(member.path), file ? FileId{true, info.st_dev, info.st_ino} : FileId{}});
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const Member& member = members_[i];
    if (member.role == OutputRole::Report && member.path == kStandardOutputPath) continue;
    const std::string own = OutputRoleName(member.role);
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
      if (members[i].SameAs(inputs[k]))
        throw EInOutError(kFileAccessDenied,
                          "The " + own + " " + Quoted(member.path) + " would replace the " +
                              inputs_[k].what + " " + Quoted(inputs_[k].path) +
                              ": both name the same file; " + ChoiceHint(member.role));
    }
    // Two links are two members; a file reached under two names is one.
    for (std::size_t j = 0; j < i; ++j) {
      const Member& other = members_[j];
      if (other.role == OutputRole::Report && other.path == kStandardOutputPath) continue;
      if (members[i].SameAs(members[j]))
        throw EInOutError(kFileAccessDenied, "The " + own + " " + Quoted(member.path) +
                                                 " and the " + OutputRoleName(other.role) + " " +
                                                 Quoted(other.path) + " name the same file; " +
                                                 ChoiceHint(member.role));
    }
  }
}

void OutputSet::CheckKind(const Member& member) const {
  const std::string& path = member.path;
  const OutputRole role = member.role;
  const bool report = role == OutputRole::Report;
  if (report && path == kStandardOutputPath) return;
  if (path.empty()) {
    if (report) throw EInOutError(kInvalidFilename);
    Refuse(kInvalidFilename, role, path, "it names no file");
  }
  // "dir/", "." and ".." name folders, which the checks below refuse as such.
  const std::string folder = FolderAndName(path).first;
  struct stat folderInfo;
  if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
    if (report) throw EInOutError(kInvalidFilename);
    Refuse(kInvalidFilename, role, path, "the folder " + Quoted(folder) + " does not exist");
  }
  if (!MayWrite(folder, W_OK | X_OK)) {
    if (report) throw EInOutError(kFileAccessDenied);
    Refuse(kFileAccessDenied, role, path, "the folder " + Quoted(folder) + " is not writable");
  }
  struct stat info;
  const bool exists = ::lstat(path.c_str(), &info) == 0;
  if (exists) {
    if (S_ISDIR(info.st_mode)) {
      // A folder standing where the report should go has always been refused so.
      if (report) throw EInOutError(kFileAccessDenied);
      Refuse(kFileAccessDenied, role, path, "it is a folder, not a regular file");
    }
    if (S_ISLNK(info.st_mode)) {
      const LinkEnd end = FollowLink(path);
      if (!end.procHop.empty())
        Refuse(kFileAccessDenied, role, path,
               "it is a link to an open file of a process (" + Quoted(end.procHop) +
                   "), not to a regular file");
      if (end.exists && !S_ISREG(end.mode))
        Refuse(
            kFileAccessDenied, role, path,
            std::string("it is a link to ") + FileKindName(end.mode) + ", not to a regular file");
    } else if (!S_ISREG(info.st_mode)) {
      Refuse(kFileAccessDenied, role, path,
             std::string("it is ") + FileKindName(info.st_mode) + ", not a regular file");
    } else if (!MayWrite(path, W_OK)) {
      // A file the user may not write stays as it is, as when files were written in place.
      if (report) throw EInOutError(kFileAccessDenied);
      Refuse(kFileAccessDenied, role, path, "the file may not be written by this user");
    }
  }
}

void OutputSet::Add(std::unique_ptr<AtomicFile> file) {
  Syncing& s = *syncing_;
  AtomicFile* raw = file.get();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failure) std::rethrow_exception(s.failure);
    files_.push_back(std::move(file));
    s.queue.push_back(raw);
  }
  s.changed.notify_all();
  if (s.thread.joinable()) return;
  try {
    s.thread = std::thread([this] { SyncInTurn(); });
  } catch (const std::system_error&) {
    // No thread to be had: the file is synced now, as it would be without us.
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.queue.pop_back();
    }
    raw->Finish();
  }
}

void OutputSet::Write(const std::string& path, std::string_view bytes) {
  auto file = std::make_unique<AtomicFile>(path);
  file->Write(bytes);
  Add(std::move(file));
}

void OutputSet::SyncInTurn() {
  Syncing& s = *syncing_;
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return !s.queue.empty() || s.closing; });
    if (s.queue.empty()) return;
    AtomicFile* file = s.queue.front();
    std::exception_ptr failed;
    if (!s.failure) {
      lock.unlock();
      try {
        file->Finish();
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
    }
    if (failed) s.failure = failed;
    s.queue.pop_front();
    s.changed.notify_all();
  }
}

void OutputSet::StopSyncing() {
  Syncing& s = *syncing_;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.closing = true;
  }
  s.changed.notify_all();
  if (s.thread.joinable()) s.thread.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.closing = false;  // more files may come; a new thread then starts
}

std::vector<std::string> OutputSet::Commit() {
  StopSyncing();
  {
    std::lock_guard<std::mutex> lock(syncing_->mutex);
    if (syncing_->failure) std::rethrow_exception(syncing_->failure);
  }
  // The planned order first, then any file added without a plan.
  std::vector<AtomicFile*> order;
  std::vector<bool> taken(files_.size(), false);
  std::vector<std::string> notWritten;
  for (const Member& member : members_) {
    bool found = false;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (!taken[i] && files_[i]->Target() == member.path) {
        taken[i] = true;
        order.push_back(files_[i].get());
        found = true;
      }
    }
    if (!found && member.path != kStandardOutputPath && ::access(member.path.c_str(), F_OK) == 0)
      notWritten.push_back(member.path);
  }
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!taken[i]) order.push_back(files_[i].get());
  for (AtomicFile* file : order)
    file->Finish();
  std::vector<std::string> targets;
  for (AtomicFile* file : order)
    targets.push_back(file->Target());
  FolderLocks locks(FoldersOf(targets), options_);
  {
    const DeferSignals deferred;
    for (AtomicFile* file : order)
      file->Rename();
  }
  locks.SyncFolders();
  files_.clear();
  return notWritten;
}

void WriteOutputFile(const std::string& path, std::string_view bytes, OutputRole role,
                     const std::vector<std::pair<std::string, std::string>>& inputs,
                     OutputSetOptions options) {
  OutputSet set(std::move(options));
  for (const auto& [input, what] : inputs)
    set.AddInput(input, what);
  set.Plan(path, role);
  set.Check();
  set.Write(path, bytes);
  set.Commit();
}

}  // namespace vantor
