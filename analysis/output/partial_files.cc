#include "analysis/output/partial_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vantor {

namespace {

constexpr int kPlaces = 128;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum PlaceState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// Plain arrays and lock-free atomics: the only things a signal handler may touch.
struct Registry {
  std::atomic<int> state[kPlaces];
  char path[kPlaces][PATH_MAX];
  std::atomic<int> deferring{0};
  std::atomic<int> pending{0};
};

Registry registry;

void RemoveRegistered() noexcept {
  for (int i = 0; i < kPlaces; ++i) {
    int held = kHeld;
    // Taken back from kHeld first, so that no other thread renames or reuses it meanwhile.
    if (registry.state[i].compare_exchange_strong(held, kFilling)) ::unlink(registry.path[i]);
  }
}

[[noreturn]] void EndBySignal(int signal) noexcept {
  RemoveRegistered();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // not reached: the default action ends the process
}

void OnSignal(int signal) {
  if (registry.deferring.load() > 0) {
    registry.pending.store(signal);
    // The deferring scope may have ended meanwhile, before it could see this
    // signal; then whoever takes the pending signal back ends the process.
    if (registry.deferring.load() > 0 || registry.pending.exchange(0) == 0) return;
  }
  EndBySignal(signal);
}

}  // namespace

int RegisterPartialFile(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPlaces; ++i) {
    int free = kFree;
    if (!registry.state[i].compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(registry.path[i], path.c_str(), path.size() + 1);
    registry.state[i].store(kHeld);
    return i;
  }
  return -1;
}

void ForgetPartialFile(int place) noexcept {
  if (place < 0 || place >= kPlaces) return;
  int held = kHeld;
  // A handler that took the place is ending the process; leave it to it.
  if (registry.state[place].compare_exchange_strong(held, kFilling))
    registry.state[place].store(kFree);
}

void InstallPartialFileCleanup() {
  for (int signal : kCleanedSignals) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    // A signal the caller's parent chose to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanedSignals)
      sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

DeferSignals::DeferSignals() noexcept {
  registry.deferring.fetch_add(1);
}

DeferSignals::~DeferSignals() {
  if (registry.deferring.fetch_sub(1) != 1) return;
  const int signal = registry.pending.exchange(0);
  if (signal != 0) EndBySignal(signal);
}

}  // namespace vantor
