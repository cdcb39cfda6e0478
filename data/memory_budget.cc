#include "data/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vantor {

namespace {

constexpr std::uint64_t kMB = 1024 * 1024;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The matrices of the analysis and its result that are variables x variables:
// covariance, correlation, eigenvectors, eigenvectors*SD, loadings and the
// decomposition's working copy.
constexpr std::uint64_t kSquareMatrices = 6;
// Those that are variables x samples: the data read, the scaled data, the scores
// and the result's copy of the data.
constexpr std::uint64_t kSampleMatrices = 4;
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

std::uint64_t EstimateAnalysisBytes(long long samples, long long variables) {
  // Every array keeps an unused index 0.
  const std::uint64_t s = static_cast<std::uint64_t>(std::max(samples, 0LL)) + 1;
  const std::uint64_t n = static_cast<std::uint64_t>(std::max(variables, 0LL)) + 1;
  std::uint64_t bytes = Times(Times(kSquareMatrices, Times(n, n)), sizeof(double));
  bytes = Add(bytes, Times(Times(kSampleMatrices, Times(n, s)), sizeof(double)));
  bytes = Add(bytes, Times(Add(Times(kDescriptorsPerSample, s), n), kStringBytes));
  // A large sample table is formatted half into memory while the other half is
  // written; each row holds its four descriptors besides the number cells.
  bytes = Add(bytes, Times(Times(s / 2 + 1, n + 4), kCellBytes));
  return bytes;
}

void CheckMemoryBudget(long long samples, long long variables, std::uint64_t budgetBytes) {
  const std::uint64_t budget = budgetBytes != 0 ? budgetBytes : DefaultMemoryBudget();
  const std::uint64_t needed = EstimateAnalysisBytes(samples, variables);
  if (needed > budget) throw EMemoryBudget(needed, budget);
}

}  // namespace vantor
