#include "data/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <span>

#include "data/file_errors.h"

namespace vantor {

namespace {

// The mappings a SIGBUS may hit. A signal handler can reach nothing but
// process-wide state, so this table is the one place the readers keep any; each
// slot is claimed by one MappedFile for its life and read by the handler with
// atomics only.
struct Guard {
  std::atomic<bool> claimed{false};
  std::atomic<bool> active{false};  // begin and end are set
  std::atomic<std::uintptr_t> begin{0}, end{0};
  std::atomic<bool> cutShort{false};
};
constexpr int kGuards = 64;
Guard guards[kGuards];

struct sigaction previous;
std::uintptr_t pageBytes = 4096;

// What SIGBUS did before the guard was set up.
void PassOn(int signal, siginfo_t* info, void* context) {
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction != nullptr) return previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    return previous.sa_handler(signal);
  }
  // The default: on return the access faults again and ends the process.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // Only a fault of the memory system has an address; a SIGBUS sent by a
  // program goes on as it would have.
  const std::span<Guard> candidates =
      info->si_code == BUS_ADRERR ? std::span<Guard>(guards) : std::span<Guard>();
  for (Guard& guard : candidates) {
    if (!guard.active.load(std::memory_order_acquire)) continue;
    const std::uintptr_t begin = guard.begin.load(std::memory_order_relaxed);
    const std::uintptr_t end = guard.end.load(std::memory_order_relaxed);
    if (at < begin || at >= end) continue;
    // The file ends before this page: the rest of the mapping becomes zeros, so
    // no later access faults again. (mmap is a plain system call on this system
    // and safe here.)
    const std::uintptr_t page = at / pageBytes * pageBytes;
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    guard.cutShort.store(true, std::memory_order_relaxed);
    errno = savedErrno;
    return;
  }
  PassOn(signal, info, context);
  errno = savedErrno;
}

void SetUpGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGE_SIZE));
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
  });
}

int ClaimGuard() {
  for (int i = 0; i < kGuards; ++i) {
    bool expected = false;
    if (guards[i].claimed.compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}

}  // namespace

MappedFile::MappedFile(int fd, std::size_t size) {
  SetUpGuard();
  slot_ = ClaimGuard();
  if (slot_ < 0) return;
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    const int error = errno;
    guards[slot_].claimed.store(false);
    throw InOutErrorFromErrno(error);
  }
  // Read front to back once: ask for read-ahead, the kernel's default for
  // mappings is more timid.
  ::madvise(map, size, MADV_SEQUENTIAL);
  data_ = static_cast<char*>(map);
  size_ = size;
  mappedBytes_ = (size + pageBytes - 1) / pageBytes * pageBytes;
  // Its own descriptor, for the size later; without one only the faults tell.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  Guard& guard = guards[slot_];
  guard.cutShort.store(false, std::memory_order_relaxed);
  guard.begin.store(reinterpret_cast<std::uintptr_t>(data_), std::memory_order_relaxed);
  guard.end.store(reinterpret_cast<std::uintptr_t>(data_) + mappedBytes_,
                  std::memory_order_relaxed);
  guard.active.store(true, std::memory_order_release);
}

MappedFile::~MappedFile() {
  if (slot_ < 0) return;
  if (data_ != nullptr) {
    guards[slot_].active.store(false, std::memory_order_release);
    ::munmap(data_, mappedBytes_);
    if (fd_ >= 0) ::close(fd_);
  }
  guards[slot_].claimed.store(false, std::memory_order_release);
}

bool MappedFile::Changed() const {
  if (data_ == nullptr) return false;
  if (guards[slot_].cutShort.load(std::memory_order_relaxed)) return true;
  // A file that grew is not followed (only the size at the open is read); one
  // that shrank within the last page gave zeros without a fault.
  struct stat info;
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && static_cast<std::size_t>(info.st_size) < size_;
}

void MappedFile::Release(std::size_t from, std::size_t upTo) {
  if (data_ == nullptr) return;
  const std::size_t begin = (from + pageBytes - 1) / pageBytes * pageBytes;
  const std::size_t end = (upTo < size_ ? upTo : size_) / pageBytes * pageBytes;
  if (end <= begin) return;
  // A private, read-only mapping of a file: dropped pages fault back in from it.
  ::madvise(data_ + begin, end - begin, MADV_DONTNEED);
}

}  // namespace vantor
