// How much memory an analysis may take, and the check that refuses one beyond it.
//
// A data file's counts decide the size of every array of the analysis, so a
// few bytes of a file can ask for gigabytes. The readers check the counts a file
// declares (or that were found in it) against a budget before anything is sized
// for them, and refuse the file with EMemoryBudget, whose message gives both
// figures in MB and says how to raise the budget. Pure arithmetic apart from
// DefaultMemoryBudget, which asks the system.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/errors.h"

namespace vantor {

// An analysis that would need more memory than the budget allows.
class EMemoryBudget : public Exception {
 public:
  EMemoryBudget(std::uint64_t neededBytes, std::uint64_t budgetBytes);
  EMemoryBudget(const std::string& message, std::uint64_t neededBytes, std::uint64_t budgetBytes);
  std::uint64_t NeededBytes() const { return needed_; }
  std::uint64_t BudgetBytes() const { return budget_; }

 private:
  std::uint64_t needed_;
  std::uint64_t budget_;
};

// Three quarters of the physical memory, or the soft address-space limit
// (RLIMIT_AS) when that is lower; at least 1 MB.
std::uint64_t DefaultMemoryBudget();

// The bytes the analysis of `samples` x `variables` takes at its peak, report
// included. Within the classic sizes (TabbedVarCapacity variables and
// TabbedSampleCapacity samples, data/dataset.h): the classic analysis's p x p matrices, its
// [variable][sample] matrices, the descriptor strings and the report text
// formatted ahead of writing. Beyond them: the precise analysis, which needs no
// p x p matrix when variables outnumber samples, so a wide table is not refused
// for a covariance matrix nobody builds. Saturates instead of overflowing;
// negative counts count as 0.
std::uint64_t EstimateAnalysisBytes(long long samples, long long variables);

// Raises EMemoryBudget when EstimateAnalysisBytes(samples, variables) exceeds
// `budgetBytes`; a budget of 0 means DefaultMemoryBudget().
void CheckMemoryBudget(long long samples, long long variables, std::uint64_t budgetBytes);

// The bytes a streaming analysis of `variables` takes at its peak whatever its
// samples: its variables x variables matrices (the merged cross-products, a
// block's, the covariance, the decomposition's copy, its vectors and its work:
// six), a block of `blockRows` samples (as read, after the row steps, centred,
// scaled: four copies) and the program. Of the samples only the source's own
// index comes on top, a few bytes a sample or less (data/streamed_table.h,
// analysis/compute/imaging_source.h); their descriptors are read a block at a
// time with the values.
std::uint64_t EstimateStreamingBytes(long long variables, long long blockRows);

// Raises EMemoryBudget "Not enough memory for a streaming analysis of <p>
// variables: its <p> x <p> matrices and a block of samples need about <X> MB,
// the memory limit is <Y> MB; give a higher limit with --memory-limit" when
// EstimateStreamingBytes exceeds the budget (0: DefaultMemoryBudget()).
void CheckStreamingBudget(long long variables, long long blockRows, std::uint64_t budgetBytes);

}  // namespace vantor
