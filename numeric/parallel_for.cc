#include "numeric/parallel_for.h"

#include <thread>

namespace vantor {

int HardwareThreads() {
  // Asked once: the answer is a property of the machine, and reading it (from
  // the scheduler's affinity mask) costs a system call.
  static const int threads = [] {
    const unsigned offered = std::thread::hardware_concurrency();  // 0: not known
    return static_cast<int>(std::clamp(offered, 1u, static_cast<unsigned>(kMostThreads)));
  }();
  return threads;
}

}  // namespace vantor
