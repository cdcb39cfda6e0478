// Two pieces of work side by side: one on a short-lived second thread, one on the
// calling thread.
//
// Used by the numeric routines to give whole output elements to the second core
// without changing any sum. The second thread starts with the caller's
// floating-point environment (rounding, precision control) and with its fault
// flags cleared; the flags are per thread, so each piece checks its own and
// reports them through its result. Both pieces have finished when the call
// returns, also when one of them throws; an exception from the second thread is
// rethrown on the calling thread after the join.
#pragma once

#include <cfenv>
#include <exception>
#include <thread>
#include <utility>

#include "numeric/fpu.h"

template <class Beside, class Here>
void RunSideBySide(Beside&& beside, Here&& here) {
  std::fenv_t env;
  std::fegetenv(&env);
  std::exception_ptr besideError;
  std::thread worker([&] {
    std::fesetenv(&env);
    ClearFpuFaults();
    try {
      beside();
    } catch (...) {
      besideError = std::current_exception();
    }
  });
  try {
    here();
  } catch (...) {
    worker.join();
    throw;
  }
  worker.join();
  if (besideError) std::rethrow_exception(besideError);
}
