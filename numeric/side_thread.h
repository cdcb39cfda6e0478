// Two pieces of work side by side: one on a short-lived second thread, one on the
// calling thread.
//
// Used by the numeric routines to give whole output elements to the second core
// without changing any sum. The second thread is a WorkerThread (the caller's
// floating-point environment, its own fault flags); each piece checks its own
// flags and reports them through its result. Both pieces have finished when the call
// returns, also when one of them throws; an exception from the second thread is
// rethrown on the calling thread after the join. When no thread can be started,
// both run on the calling thread, one after the other.
#pragma once

#include <exception>
#include <optional>
#include <system_error>

#include "numeric/worker_thread.h"

namespace vantor {

template <class Beside, class Here>
void RunSideBySide(Beside&& beside, Here&& here) {
  std::optional<WorkerThread> worker;
  try {
    worker.emplace([&] { beside(); });
  } catch (const std::system_error&) {
    // No thread to be had: both pieces in turn here. The second then sees the
    // first one's flags as well, which can only send a routine to its in-order
    // path, never hide a fault.
    beside();
    here();
    return;
  }
  here();  // on an exception the worker's destructor waits for it
  if (std::exception_ptr error = worker->Join()) std::rethrow_exception(error);
}

}  // namespace vantor
