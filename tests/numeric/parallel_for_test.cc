// The executor's contract: every piece once, piece 0 on the calling thread, the
// caller's floating-point environment with fault flags of each piece's own, the
// lowest-numbered piece's exception after every thread has finished.
#include "numeric/parallel_for.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace vantor {

namespace {

struct Case {
  int threads, pieces;
};

TEST(ParallelFor, RunsEveryPieceOnceWithPieceZeroOnTheCaller) {
  for (const Case c : {Case{1, 5}, Case{2, 1}, Case{2, 9}, Case{7, 3}, Case{7, 50},
                       Case{kMostThreads, 200}, Case{HardwareThreads(), 31}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.pieces << " pieces");
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.pieces));
    std::thread::id pieceZero;
    std::mutex idsLock;
    std::vector<std::thread::id> ids;
    ParallelFor(c.pieces, Parallelism{c.threads}, [&](int i) {
      ++runs[static_cast<std::size_t>(i)];
      if (i == 0) pieceZero = std::this_thread::get_id();
      std::lock_guard<std::mutex> hold(idsLock);
      if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
        ids.push_back(std::this_thread::get_id());
    });
    for (int i = 0; i < c.pieces; ++i)
      EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "piece " << i;
    EXPECT_EQ(pieceZero, std::this_thread::get_id());
    EXPECT_LE(static_cast<int>(ids.size()), std::min(c.threads, c.pieces));
  }
  int calls = 0;
  ParallelFor(0, Parallelism{4}, [&](int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, OneThreadRunsThePiecesInTurnOnTheCaller) {
  std::vector<int> order;
  bool elsewhere = false;
  const auto caller = std::this_thread::get_id();
  ParallelFor(6, Parallelism{1}, [&](int i) {
    order.push_back(i);  // unsynchronised: safe only if all run on this thread
    elsewhere |= std::this_thread::get_id() != caller;
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(elsewhere);
}

// Where no thread can be started (here: a child process of a user allowed no
// more processes than it has) the pieces run in turn on the calling thread.
TEST(ParallelFor, WithoutThreadsThePiecesRunInTurnOnTheCaller) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Root may start threads beyond any limit: the child becomes "nobody" first.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const rlimit one{1, 1};
    if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(2);
    try {
      std::thread probe([] {});
      probe.join();
      ::_exit(2);  // the limit does not hold here
    } catch (const std::system_error&) {
    }
    std::vector<int> order;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    ParallelFor(6, Parallelism{4}, [&](int i) {
      order.push_back(i);
      elsewhere |= std::this_thread::get_id() != caller;
    });
    ::_exit(order == std::vector<int>{0, 1, 2, 3, 4, 5} && !elsewhere ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no way to refuse threads here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ParallelFor, HardwareThreadsAreTheDefaultWithinTheCap) {
  EXPECT_GE(HardwareThreads(), 1);
  EXPECT_LE(HardwareThreads(), kMostThreads);
  EXPECT_EQ(Parallelism{}.threads, HardwareThreads());
}

// A later piece fails first in time, an earlier one after it. The caller gets
// the earlier one's error, as a run in turn would have met it, and only once no
// piece is running any more; a running piece after the failure learns that its
// result is not wanted.
TEST(ParallelFor, TheLowestPiecesExceptionReachesTheCallerAfterAllFinished) {
  for (int threads : {1, 2, 4, 7}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    std::atomic<int> running{0};
    std::vector<std::atomic<bool>> finished(8);
    std::atomic<bool> sixRan{false}, sixToldToStop{false};
    try {
      ParallelFor(8, Parallelism{threads}, [&](int i, const PieceStop& stop) {
        ++running;
        struct Leave {
          std::atomic<int>& running;
          ~Leave() { --running; }
        } leave{running};
        if (i == 5) throw std::runtime_error("piece 5");
        if (i == 2) {
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
          throw std::runtime_error("piece 2");
        }
        if (i == 6) {
          sixRan = true;
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (stop.Wanted(6) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
          sixToldToStop = !stop.Wanted(6);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finished[static_cast<std::size_t>(i)] = true;
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "piece 2");
    }
    EXPECT_EQ(running.load(), 0);
    EXPECT_TRUE(finished[0] && finished[1]);
    if (sixRan) {
      EXPECT_TRUE(sixToldToStop);
    }
    if (threads == 1) {
      // In turn: 0 and 1, then 2 throws and nothing after it starts.
      for (int i = 3; i < 8; ++i)
        EXPECT_FALSE(finished[static_cast<std::size_t>(i)]) << "piece " << i;
      EXPECT_FALSE(sixRan);
    }
  }
}

TEST(ParallelFor, AnExceptionOfPieceZeroStopsThePiecesNotStarted) {
  std::atomic<int> started{0};
  EXPECT_THROW(ParallelFor(100, Parallelism{1},
                           [&](int i) {
                             ++started;
                             if (i == 0) throw std::logic_error("first");
                           }),
               std::logic_error);
  EXPECT_EQ(started.load(), 1);
}

// Every piece starts with clear fault flags and the caller's rounding, whichever
// thread runs it and whatever the piece before it on that thread raised; the
// caller's flags after the call are those it had before.
TEST(ParallelFor, EachPieceHasItsOwnFaultFlagsAndTheCallersEnvironment) {
  for (int threads : {1, 3, 7}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const int pieces = 24;
    std::vector<int> flagsAtStart(pieces, -1), flagsAtEnd(pieces, -1), rounding(pieces, -1);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_OVERFLOW);
    std::fesetround(FE_UPWARD);
    ParallelFor(pieces, Parallelism{threads}, [&](int i) {
      flagsAtStart[i] = std::fetestexcept(kFpuFaultFlags);
      rounding[i] = std::fegetround();
      if (i % 2 == 0) {
        volatile double zero = 0.0;
        volatile double quotient = 1.0 / zero;  // raises FE_DIVBYZERO on this thread
        (void)quotient;
      }
      flagsAtEnd[i] = std::fetestexcept(kFpuFaultFlags);
    });
    const int callerFlags = std::fetestexcept(kFpuFaultFlags);
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(callerFlags, FE_OVERFLOW);
    for (int i = 0; i < pieces; ++i) {
      EXPECT_EQ(flagsAtStart[i], 0) << "piece " << i;
      EXPECT_EQ(flagsAtEnd[i], i % 2 == 0 ? FE_DIVBYZERO : 0) << "piece " << i;
      EXPECT_EQ(rounding[i], FE_UPWARD) << "piece " << i;
    }
  }
}

}  // namespace

}  // namespace vantor
