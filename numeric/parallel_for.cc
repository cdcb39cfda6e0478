#include "numeric/parallel_for.h"

#include <sched.h>

#include <thread>

namespace vantor {

int HardwareThreads() {
  // Asked once: the answer is a property of the machine and of the processors
  // this process may run on (a container's or a taskset's share), and asking
  // costs a system call.
  static const int threads = [] {
    cpu_set_t allowed;
    int offered = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) offered = CPU_COUNT(&allowed);
    if (offered <= 0)
      offered = static_cast<int>(std::thread::hardware_concurrency());  // 0: not known
    return std::clamp(offered, 1, kMostThreads);
  }();
  return threads;
}

}  // namespace vantor
