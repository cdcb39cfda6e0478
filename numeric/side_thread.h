// Two pieces of work side by side: one on a short-lived second thread, one on the
// calling thread.
//
// Used by the numeric routines to give whole output elements to the second core
// without changing any sum. The second thread starts with the caller's
// floating-point environment (rounding, precision control) and with its fault
// flags cleared; the flags are per thread, so each piece checks its own and
// reports them through its result. Both pieces have finished when the call
// returns, also when one of them throws; an exception from the second thread is
// rethrown on the calling thread after the join. When no thread can be started,
// both run on the calling thread, one after the other.
#pragma once

#include <cfenv>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "numeric/fpu.h"

namespace vantor {

template <class Beside, class Here>
void RunSideBySide(Beside&& beside, Here&& here) {
  std::fenv_t env;
  std::fegetenv(&env);
  std::exception_ptr besideError;
  std::thread worker;
  try {
    worker = std::thread([&] {
      std::fesetenv(&env);
      ClearFpuFaults();
      try {
        beside();
      } catch (...) {
        besideError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: both pieces in turn here. The second then sees the
    // first one's flags as well, which can only send a routine to its in-order
    // path, never hide a fault.
    beside();
    here();
    return;
  }
  try {
    here();
  } catch (...) {
    worker.join();
    throw;
  }
  worker.join();
  if (besideError) std::rethrow_exception(besideError);
}

}  // namespace vantor
