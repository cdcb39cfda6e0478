#include "numeric/blas_threads.h"

#include <cblas.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace vantor {

namespace {

bool UserChoseThreads() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

void QuietBlasThreads() {
  if (UserChoseThreads()) return;
  // The count first: with the pool still running this only lowers it.
  openblas_set_num_threads(1);
  // The routine OpenBLAS itself calls before a fork; the pool is started again
  // by the first call that asks for more than one thread. Looked up rather than
  // linked: not every build of the library has it.
  using Shutdown = int (*)();
  if (auto shutdown = reinterpret_cast<Shutdown>(dlsym(RTLD_DEFAULT, "blas_thread_shutdown_")))
    shutdown();
}

BlasThreadsFor::BlasThreadsFor(double flops) : before_(openblas_get_num_threads()) {
  if (flops < kThreadedFlops)
    wanted_ = 1;
  else
    wanted_ = UserChoseThreads() ? before_ : std::max(before_, openblas_get_num_procs());
  // Only a change is passed on: setting any count restarts a stopped pool.
  if (wanted_ != before_) openblas_set_num_threads(wanted_);
}

BlasThreadsFor::~BlasThreadsFor() {
  if (wanted_ != before_) openblas_set_num_threads(before_);
}

}  // namespace vantor
