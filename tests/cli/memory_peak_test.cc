// The memory estimate that a read checks against the budget, against the peak a
// whole run of vantor-pca really reaches, over a table of shapes: classic, tall
// (the block route), wide (the Gram route, where no variables x variables
// matrix may be sized), with and without a method, reports full and compact.
// The estimate must never be below the peak (the budget would let a run through
// that then fails for memory), nor so far above it that a table which fits is
// refused.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/memory_budget.h"
#include "data/read_tuning.h"
#include "tests/cli/process.h"

namespace vantor {
namespace {

// A plain-format table of positive counts with a few latent factors, written as
// it is made: a child's peak counts the test's own as its start (the kernel
// carries a process's high-water mark across exec), so the test stays small.
void WriteCounts(const std::filesystem::path& path, int samples, int variables) {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> normal;
  std::ofstream text(path, std::ios::binary);
  text << "peak test\n" << variables << "\n";
  for (int v = 1; v <= variables; ++v)
    text << "m" << v << "\n";
  text << samples << "\n";
  for (int j = 0; j < samples; ++j) {
    const double a = normal(rng), b = normal(rng);
    for (int v = 0; v < variables; ++v)
      text << (v ? " " : "")
           << std::max(1L, static_cast<long>(200 + 30 * a * (v % 3) + 20 * b * (v % 5) +
                                             10 * std::abs(normal(rng))));
    text << "\n";
  }
}

// The peak resident memory of one run, in bytes; -1 when it did not succeed.
long long PeakOf(const ScratchProcessFolder& folder, const std::vector<std::string>& args) {
  const pid_t pid = folder.Start(args);
  if (pid <= 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

TEST(MemoryPeak, TheEstimateBoundsThePeakOfEveryRoute) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the program's";
#endif
  ScratchProcessFolder folder;
  const struct {
    const char* what;
    int samples, variables;
    std::vector<std::string> options;
  } cases[] = {
      {"classic", 1000, 300, {}},
      {"method, classic size: in memory", 1000, 300, {"--scaling", "poisson", "--tables", "."}},
      {"classic choices, tall: blocks", 30000, 120, {"--tables", "."}},
      {"method, tall: blocks", 30000, 120, {"--scaling", "poisson", "--sample-norm", "total"}},
      {"method, tall, compact", 40000, 200, {"--scaling", "pareto", "--report", "compact"}},
      {"classic choices, wide: Gram", 20, 20000, {}},
      {"method, wide: Gram", 100, 8000, {"--scaling", "pareto", "--tables", "."}},
      {"method, wide, components", 60, 401, {"--scaling", "unit", "--components", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCounts(folder.File("t.txt"), c.samples, c.variables);
    std::vector<std::string> args = c.options;
    for (const char* a : {"--quiet", "-o", "r.out", "t.txt"})
      args.push_back(a);
    const long long peak = PeakOf(folder, args);
    ASSERT_GT(peak, 0);
    const double estimate = static_cast<double>(EstimateAnalysisBytes(c.samples, c.variables));
    std::printf("%-32s %6d x %6d: peak %7.1f MiB, estimate %7.1f MiB\n", c.what, c.samples,
                c.variables, peak / 1048576.0, estimate / 1048576.0);
    EXPECT_GE(estimate, static_cast<double>(peak));
    EXPECT_LE(estimate, 4.0 * static_cast<double>(peak) + 96.0 * 1048576);
  }
}

// The streaming path holds the p x p matrices and two blocks with their
// descriptors, never the values: four times the samples peak at about the
// same memory, far below the values a run in memory would hold, and within
// EstimateStreamingBytes plus a generous share a sample.
TEST(MemoryPeak, StreamingPeaksAlikeWhateverTheSamples) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the program's";
#endif
  ScratchProcessFolder folder;
  const int p = 200, n = 20000;
  // What every sample's descriptors once took, generously: an allowance far
  // above the run's few bytes a sample now (StreamingHoldsNoSamplesDescriptors
  // checks those), kept for the values it rules out.
  constexpr double kDescriptorBytes = 400;
  long long peaks[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int samples = k == 0 ? n : 4 * n;
    WriteCounts(folder.File("t.txt"), samples, p);
    peaks[k] = PeakOf(folder, {"--streaming", "--scaling", "pareto", "--components", "3",
                               "--tables", ".", "--quiet", "-o", "r.out", "t.txt"});
    ASSERT_GT(peaks[k], 0);
    const double bound =
        static_cast<double>(EstimateStreamingBytes(p, 2048)) + kDescriptorBytes * samples;
    std::printf("streaming %6d x %d: peak %7.1f MiB, bound %7.1f MiB, values %7.1f MiB\n", samples,
                p, peaks[k] / 1048576.0, bound / 1048576.0, 8.0 * samples * p / 1048576.0);
    EXPECT_LE(static_cast<double>(peaks[k]), bound);
  }
  // The 3n samples more would hold 8 x 3n x p bytes of values; they take only
  // their descriptors.
  EXPECT_LE(static_cast<double>(peaks[1] - peaks[0]), kDescriptorBytes * 3 * n);
}

// The bound of the streaming path: its p x p matrices and blocks, and of the
// samples only the text index's marks (12 bytes for every 64). No sample's
// descriptors are held, so eight times the samples peak at the same memory
// but for a few bytes a sample. A child's peak starts at this process's own,
// so the run of fewer samples must peak above it, or the difference would
// measure nothing.
TEST(MemoryPeak, StreamingHoldsNoSamplesDescriptors) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the program's";
#endif
  ScratchProcessFolder folder;
  const int p = 20, n = 50000;
  // The marks and allocator slack a sample, generously; the descriptors held
  // whole took some 180 bytes a sample of this file. The index pass holds up
  // to a release's worth of the file's pages at a time, a smaller file whole:
  // that much more for the larger, and a little for the allocator.
  constexpr double kBytesPerSample = 2;
  const double slack = static_cast<double>(ReadTuning{}.releaseEveryBytes) + 2.0 * 1048576;
  long long peaks[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int samples = k == 0 ? n : 8 * n;
    WriteCounts(folder.File("t.txt"), samples, p);
    struct rusage self {};
    ::getrusage(RUSAGE_SELF, &self);
    const long long own = static_cast<long long>(self.ru_maxrss) * 1024;
    peaks[k] = PeakOf(folder, {"--streaming", "--scaling", "unit", "--components", "3", "--tables",
                               ".", "--quiet", "-o", "r.out", "t.txt"});
    ASSERT_GT(peaks[k], 0);
    std::printf("streaming %7d x %d: peak %7.1f MiB (this process %7.1f MiB)\n", samples, p,
                peaks[k] / 1048576.0, own / 1048576.0);
    ASSERT_GT(peaks[k], own) << "the child's peak is this process's own: nothing measured";
  }
  EXPECT_LE(static_cast<double>(peaks[1] - peaks[0]), slack + kBytesPerSample * 7 * n);
}

}  // namespace
}  // namespace vantor
