#include "data/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "data/dataset.h"

namespace vantor {

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The matrices of the analysis and its result that are variables x variables:
// covariance, correlation, eigenvectors, eigenvectors*SD, loadings and the
// decomposition's working copy.
constexpr std::uint64_t kSquareMatrices = 6;
// Those that are variables x samples, at most at once: the data read and the
// copy Calculate prepares, and on the classic path the scaled data, the scores
// and the result's copy of the data; a method run within the classic sizes
// holds the raw copy, the normalised one, the preprocessed one, the result's
// input and scaled data, its scores and the decomposition's.
constexpr std::uint64_t kSampleMatrices = 8;
// The program, its libraries, the thread stacks and the BLAS buffers.
constexpr std::uint64_t kProgramBytes = std::uint64_t{64} << 20;
// The bytes of one formatted number cell and its tab.
constexpr std::uint64_t kCellBytes = 11;
// Descriptor and name strings: one per variable and up to 13 per sample (the
// four, and the nine further columns a tabbed header may name).
constexpr std::uint64_t kStringBytes = sizeof(std::string);
constexpr std::uint64_t kDescriptorsPerSample = 13;

std::uint64_t Add(std::uint64_t a, std::uint64_t b) {
  return a > kMax - b ? kMax : a + b;
}

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMax / b ? kMax : a * b;
}

std::uint64_t Megabytes(std::uint64_t bytes) {
  return bytes / kMB + (bytes % kMB != 0 ? 1 : 0);
}

std::string MemoryMessage(std::uint64_t needed, std::uint64_t budget) {
  return "Not enough memory for this analysis: the data file's counts need about " +
         std::to_string(Megabytes(needed)) + " MB, the memory limit is " +
         std::to_string(budget / kMB) + " MB; give a higher limit with --memory-limit";
}

}  // namespace

EMemoryBudget::EMemoryBudget(std::uint64_t neededBytes, std::uint64_t budgetBytes)
    : Exception(MemoryMessage(neededBytes, budgetBytes)),
      needed_(neededBytes),
      budget_(budgetBytes) {}

EMemoryBudget::EMemoryBudget(const std::string& message, std::uint64_t neededBytes,
                             std::uint64_t budgetBytes)
    : Exception(message), needed_(neededBytes), budget_(budgetBytes) {}

std::uint64_t DefaultMemoryBudget() {
  std::uint64_t budget = kMax;
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    budget = Times(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(pageSize)) / 4 * 3;
  }
  struct rlimit limit;
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    budget = std::min<std::uint64_t>(budget, limit.rlim_cur);
  }
  return std::max(budget, kMB);
}

namespace {

// An analysis within the classic sizes, classic or method run: square matrices
// over the variables, the copies of the table, the strings, the largest table
// formatted ahead of writing and the program.
std::uint64_t ClassicBytes(std::uint64_t s, std::uint64_t n) {
  std::uint64_t bytes = Times(Times(kSquareMatrices, Times(n, n)), sizeof(double));
  bytes = Add(bytes, Times(Times(kSampleMatrices, Times(n, s)), sizeof(double)));
  bytes = Add(bytes, Times(Add(Times(kDescriptorsPerSample, s), n), kStringBytes));
  // A large sample table is formatted half into memory while the other half is
  // written; each row holds its four descriptors besides the number cells.
  bytes = Add(bytes, Times(Times(s / 2 + 1, n + 4), kCellBytes));
  return Add(bytes, kProgramBytes);
}

// The precise analysis of a table beyond the classic sizes: the values, the
// scores of every factor (kept unless fewer are asked for), the scaled copy a
// full report prints (full only up to a report of kFullReportBytes), the
// decomposition's matrices (three p x p when p <= n; on the Gram route the
// scaled table, three n x n and three p x n), the strings and half a table
// formatted ahead of writing (a full-precision table cell takes up to 24 bytes
// with its tab), plus the program and its libraries. Measured peaks with every
// factor kept and the tables written: 377 MiB for 100 000 x 100 (estimate 455),
// 156 MiB for 100 x 20 000 (173), 1190 MiB for 65 536 x 500 (1226).
constexpr std::uint64_t kFullReportBytes = std::uint64_t{256} << 20;
constexpr std::uint64_t kTableCellBytes = 24;

std::uint64_t PreciseBytes(std::uint64_t s, std::uint64_t n) {
  const std::uint64_t values = Times(Times(n, s), sizeof(double));
  std::uint64_t bytes = Times(values, 2);  // the values and the scores of min(n, p) <= p factors
  bytes = Add(bytes, std::min(values, kFullReportBytes));
  if (n <= s) {
    bytes = Add(bytes, Times(Times(3, Times(n, n)), sizeof(double)));
  } else {
    bytes = Add(bytes, values);
    bytes = Add(bytes, Times(Times(3, Add(Times(s, s), Times(n, s))), sizeof(double)));
  }
  bytes = Add(bytes, Times(Add(Times(kDescriptorsPerSample, s), n), kStringBytes));
  bytes = Add(bytes, Times(Times(s / 2 + 1, std::min(n, s) + 4), kTableCellBytes));
  return Add(bytes, kProgramBytes);
}

}  // namespace

std::uint64_t EstimateAnalysisBytes(long long samples, long long variables) {
  samples = std::max(samples, 0LL);
  variables = std::max(variables, 0LL);
  // Every array keeps an unused index 0.
  const std::uint64_t s = static_cast<std::uint64_t>(samples) + 1;
  const std::uint64_t n = static_cast<std::uint64_t>(variables) + 1;
  if (variables <= TabbedVarCapacity && samples <= TabbedSampleCapacity) return ClassicBytes(s, n);
  // Never below a table it holds: one more sample or variable must not make a
  // file fit a budget the smaller one did not (the block route beyond the
  // classic sizes holds fewer copies than a method run within them), so from
  // the classic edge on the estimate grows from the classic one at the precise
  // analysis's rate.
  const std::uint64_t edgeS = std::min<std::uint64_t>(s, TabbedSampleCapacity + 1);
  const std::uint64_t edgeN = std::min<std::uint64_t>(n, TabbedVarCapacity + 1);
  const std::uint64_t precise = PreciseBytes(s, n);
  const std::uint64_t fromEdge =
      Add(ClassicBytes(edgeS, edgeN), precise - PreciseBytes(edgeS, edgeN));
  return std::max(precise, fromEdge);
}

void CheckMemoryBudget(long long samples, long long variables, std::uint64_t budgetBytes) {
  const std::uint64_t budget = budgetBytes != 0 ? budgetBytes : DefaultMemoryBudget();
  const std::uint64_t needed = EstimateAnalysisBytes(samples, variables);
  if (needed > budget) throw EMemoryBudget(needed, budget);
}

std::uint64_t EstimateStreamingBytes(long long variables, long long blockRows) {
  const std::uint64_t p = static_cast<std::uint64_t>(std::max(variables, 0LL));
  const std::uint64_t rows = static_cast<std::uint64_t>(std::max(blockRows, 1LL));
  constexpr std::uint64_t kStreamSquareMatrices = 6, kBlockCopies = 4;
  const std::uint64_t squares = Times(Times(Times(p, p), sizeof(double)), kStreamSquareMatrices);
  const std::uint64_t block = Times(Times(Times(rows, p), sizeof(double)), kBlockCopies);
  return Add(Add(squares, block), kProgramBytes);
}

void CheckStreamingBudget(long long variables, long long blockRows, std::uint64_t budgetBytes) {
  const std::uint64_t budget = budgetBytes != 0 ? budgetBytes : DefaultMemoryBudget();
  const std::uint64_t needed = EstimateStreamingBytes(variables, blockRows);
  if (needed <= budget) return;
  const std::string p = std::to_string(std::max(variables, 0LL));
  throw EMemoryBudget("Not enough memory for a streaming analysis of " + p + " variables: its " +
                          p + " x " + p + " matrices and a block of samples need about " +
                          std::to_string(Megabytes(needed)) + " MB, the memory limit is " +
                          std::to_string(budget / kMB) +
                          " MB; give a higher limit with --memory-limit",
                      needed, budget);
}

}  // namespace vantor
