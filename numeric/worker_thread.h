// The one way the numeric routines start a second thread.
//
// The worker starts with the caller's floating-point environment (rounding,
// precision control) and with its fault flags cleared, so it computes the same
// bits as the caller would and its checks see only its own faults (the flags are
// per thread). What the work throws is kept and handed to the caller by Join.
// Starting throws std::system_error when no thread can be had; callers then do
// the work on their own thread. The destructor joins a worker not yet joined and
// drops what it threw: a caller that leaves by an exception of its own keeps that one.
#pragma once

#include <cfenv>
#include <exception>
#include <thread>
#include <utility>

#include "numeric/fpu.h"

namespace vantor {

class WorkerThread {
 public:
  WorkerThread() = default;
  template <class Work>
  explicit WorkerThread(Work&& work) {
    std::fenv_t env;
    std::fegetenv(&env);
    thread_ = std::thread([this, env, work = std::forward<Work>(work)]() mutable {
      std::fesetenv(&env);
      ClearFpuFaults();
      try {
        work();
      } catch (...) {
        error_ = std::current_exception();
      }
    });
  }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread() {
    if (thread_.joinable()) thread_.join();
  }

  bool Running() const { return thread_.joinable(); }

  // Waits for the work; returns what it threw, or nothing.
  std::exception_ptr Join() {
    if (thread_.joinable()) thread_.join();
    return std::exchange(error_, nullptr);
  }

 private:
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace vantor
