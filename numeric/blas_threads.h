// How many threads OpenBLAS may use, and its idle threads at start-up.
//
// OpenBLAS starts its thread pool when it is loaded, and an idle thread of the
// pool spins (yielding) for about a tenth of a second before it sleeps: after
// loading and again after every call that used it. On a run of classic size the
// whole decomposition takes a few milliseconds on one core, and the spinning
// took the second core from the work that follows (reports and tables are
// formatted on two threads) for most of the run.
//
// QuietBlasThreads, called once at start-up by a program, leaves one BLAS
// thread and stops the idle pool; OpenBLAS starts it again by itself when a
// call asks for more threads. A user who set OPENBLAS_NUM_THREADS (or
// GOTO_NUM_THREADS, OMP_NUM_THREADS) keeps that choice: nothing is changed.
// BlasThreadsFor then gives the cores to work of about a second's worth of flops
// or more, and one thread to anything smaller, for its scope. Neither does
// anything without OpenBLAS's pool (a build without it keeps its own count).
#pragma once

namespace vantor {

void QuietBlasThreads();

class BlasThreadsFor {
 public:
  explicit BlasThreadsFor(double flops);
  ~BlasThreadsFor();
  BlasThreadsFor(const BlasThreadsFor&) = delete;
  BlasThreadsFor& operator=(const BlasThreadsFor&) = delete;

 private:
  int before_;
  int wanted_;
};

// Work below this many flops gets one thread.
inline constexpr double kThreadedFlops = 2e9;

}  // namespace vantor
