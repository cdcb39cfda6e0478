// Pieces of work 0..count-1 spread over up to n threads: the calling thread and
// short-lived WorkerThreads.
//
// Each piece runs exactly once (unless an earlier piece threw, see below), with
// the caller's floating-point environment and its fault flags cleared when it
// starts, wherever it runs: a piece checks its own flags and reports them through
// its result. Piece 0 runs on the calling thread, first, so that a caller may
// stream its output while the others work; the rest go to whichever thread is
// free next, in ascending order. Every thread has finished when the call returns,
// also when a piece throws; the exception of the lowest-numbered piece that threw
// is then rethrown on the calling thread, and pieces after it not yet started are
// not started, so a failure is the one a run in turn would have met first. The
// calling thread's fault flags are as they were before the call. When no thread
// can be started the pieces run in turn on the calling thread.
//
// The thread count is the caller's choice (`Parallelism`), never a setting of the
// process: a routine that splits its work takes the record from its caller.
#pragma once

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <memory>
#include <system_error>
#include <type_traits>
#include <vector>

#include "numeric/fpu.h"
#include "numeric/worker_thread.h"

namespace vantor {

// Beyond this many threads the work of the tables this program meets is too
// short for each thread's start to pay.
inline constexpr int kMostThreads = 16;

// The processors this process may run on, from 1 to kMostThreads (asked once).
int HardwareThreads();

// How many threads a routine may spread its work over, the calling one included.
struct Parallelism {
  int threads = HardwareThreads();
};

// What a running piece may ask: whether its result is still wanted, false once a
// piece before it has thrown. A long piece asks now and then and gives up early.
class PieceStop {
 public:
  explicit PieceStop(int count) : firstFailed_(count) {}
  bool Wanted(int piece) const { return piece < firstFailed_.load(std::memory_order_relaxed); }
  void Failed(int piece) {
    int seen = firstFailed_.load(std::memory_order_relaxed);
    while (piece < seen && !firstFailed_.compare_exchange_weak(seen, piece)) {
    }
  }

 private:
  std::atomic<int> firstFailed_;
};

// Calls piece(i) for i = 0..count-1, or piece(i, stop) when the piece takes a
// `const PieceStop&`, on at most parallelism.threads threads (never more than
// there are pieces).
template <class Piece>
void ParallelFor(int count, const Parallelism& parallelism, Piece&& piece) {
  if (count <= 0) return;
  const int threads = std::clamp(parallelism.threads, 1, count);
  PieceStop stop(count);
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
  std::atomic<int> next{1};  // piece 0 is the calling thread's
  auto runPiece = [&](int i) {
    if (!stop.Wanted(i)) return;
    ClearFpuFaults();
    try {
      if constexpr (std::is_invocable_v<Piece&, int, const PieceStop&>)
        piece(i, static_cast<const PieceStop&>(stop));
      else
        piece(i);
    } catch (...) {
      errors[static_cast<std::size_t>(i)] = std::current_exception();
      stop.Failed(i);
    }
  };
  auto runRest = [&] {
    for (int i = next.fetch_add(1); i < count && stop.Wanted(i); i = next.fetch_add(1))
      runPiece(i);
  };

  std::fexcept_t callerFlags;
  std::fegetexceptflag(&callerFlags, kFpuFaultFlags);
  {
    std::vector<std::unique_ptr<WorkerThread>> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) {
      try {
        workers.push_back(std::make_unique<WorkerThread>(runRest));
      } catch (const std::system_error&) {
        break;  // the threads started so far, and this one, share the rest
      }
    }
    runPiece(0);
    runRest();
    for (auto& worker : workers) {
      // runRest catches what the pieces throw; anything else is this code's fault
      // and is dropped with the worker, which has joined.
      (void)worker->Join();
    }
  }
  std::fesetexceptflag(&callerFlags, kFpuFaultFlags);
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

}  // namespace vantor
