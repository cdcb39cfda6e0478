#include "analysis/output/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "analysis/output/partial_files.h"
#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

// The longest target name that is copied into the temporary name: with the
// point, the marker and the six random characters it stays within NAME_MAX.
constexpr std::size_t kNameRoom = 200;
constexpr int kCreateAttempts = 100;

// The folder part of a path with its slash ("" for a bare name), and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6] = {};
  // Without entropy the names still differ by the process and the clock; the
  // exclusive create settles any clash.
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761UL ^
                        static_cast<unsigned long>(::clock());
    for (unsigned char& c : random) {
      c = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
      c ^= static_cast<unsigned char>(mix >> 33);
    }
  }
  std::string suffix;
  for (unsigned char c : random)
    suffix.push_back(kLetters[c % (sizeof kLetters - 1)]);
  return suffix;
}

[[noreturn]] void RaiseCreateError(int errnum) {
  // A missing folder on the way to the file is a bad file name, not a missing
  // file: the file is about to be created.
  if (errnum == ENOENT) throw EInOutError(kInvalidFilename);
  throw InOutErrorFromErrno(errnum);
}

// A replaced file keeps its owner, group and mode; the owner first, since a
// change of owner clears the set-id bits of the mode. Failures are not errors:
// an ordinary user cannot give a file to another, and the new file then stays
// the user's own, with the old mode where the system allows it.
void KeepOwnerAndMode(int fd, const std::string& target) {
  struct stat old;
  if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  struct stat made;
  if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  (void)::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& target) : target_(target) {
  auto [folder, name] = SplitPath(target);
  // An empty name gives no file to replace; the system's answer for it.
  if (name.empty()) RaiseCreateError(target.empty() ? ENOENT : EISDIR);
  const std::string prefix = folder + "." + name.substr(0, kNameRoom) + std::string(kPartialMarker);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string candidate = prefix + RandomSuffix();
    int fd;
    {
      // A signal between the file's creation and its registration would leave
      // it behind: the cleanup waits for both, on whichever thread it arrives.
      const DeferSignals registering;
      do {
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd >= 0) place_ = RegisterPartialFile(candidate);
    }
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = std::move(candidate);
      pending_ = true;
      KeepOwnerAndMode(fd_, target_);
      return;
    }
    if (errno != EEXIST) RaiseCreateError(errno);
  }
  RaiseCreateError(EEXIST);
}

AtomicFile::~AtomicFile() {
  Abandon();
}

void AtomicFile::Remove() noexcept {
  if (!pending_) return;
  pending_ = false;
  ::unlink(temporary_.c_str());
  ForgetPartialFile(place_);
  place_ = -1;
}

void AtomicFile::Abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  Remove();
}

void AtomicFile::Fail(int errnum) {
  Abandon();
  throw InOutErrorFromErrno(errnum);
}

void AtomicFile::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // write() returns 0 for a regular file only when nothing more fits.
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
#ifdef SYNC_FILE_RANGE_WRITE
  // Start the write-back of every few MiB while the rest is still being
  // formatted, so that the flush before the rename finds little left to wait for.
  constexpr long long kWriteBackStep = 4 << 20;
  if (written_ - started_ >= kWriteBackStep) {
    ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }
#endif
}

void AtomicFile::Commit() {
  Rename();
}

void AtomicFile::Finish() {
  if (fd_ < 0) return;
  // A file system may report a full disk only when the data reach it.
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) Fail(errno);
  }
  int fd = fd_;
  fd_ = -1;
  // The descriptor is released even when close reports an error, so no retry.
  if (::close(fd) != 0 && errno != EINTR) {
    int errnum = errno;
    Remove();
    throw InOutErrorFromErrno(errnum);
  }
}

void AtomicFile::Rename() {
  Finish();
  if (!pending_) throw EInOutError(kInvalidFilename);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    int errnum = errno;
    Remove();
    RaiseCreateError(errnum);
  }
  pending_ = false;
  ForgetPartialFile(place_);
  place_ = -1;
}

}  // namespace vantor
