// The analysis of a source beyond memory, on one machine: the passes of
// analysis/compute/streaming.h over every sample, with the report and the
// tables written as the last pass scores the samples, so that neither the
// table nor its scores are ever held.
//
// RunStreaming checks the variables x variables matrices against the memory
// budget first (CheckStreamingBudget, data/memory_budget.h), plans the method
// as ComputePca does (analysis_plan.h: a method run's own, else the classic
// choices in the precise analysis, with its note), runs the moments pass (and
// Poisson's further pass), decomposes, chooses A for T² and Q by the rule of
// components.h, then in the last pass writes the compact report (the content
// of --report compact), scores.tsv and t2q.tsv row by row in the source's
// sample order, beside eigenvalues.tsv and loadings.tsv, every file staged in
// the request's output set, whose Commit() puts them in place all together:
// the bytes of each are those the in-memory run writes of the same values.
// Progress: Statistics for the first passes, Decomposition, then Writing for
// the last; a cancel (ECancelled) or any failure leaves the set's temporary
// files to be removed by it, and no earlier file changed. Errors are the
// source's, the row steps' (PreprocessError) and the writers'; a
// decomposition that does not converge is the NonConvergence outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/compute/components.h"
#include "analysis/compute/compute_pca.h"
#include "analysis/compute/outliers.h"
#include "analysis/compute/pca_options.h"
#include "analysis/compute/sample_source.h"
#include "analysis/output/output_set.h"
#include "data/progress.h"

namespace vantor {

struct StreamingRequest {
  PcaOptions Pca;  // Analysis (none: the classic choices), Components, Decompose, Tuning
  std::string ReportPath;
  std::optional<OutputFolder> Tables;    // eigenvalues, loadings, scores and T²/Q tables
  std::optional<int> OutlierComponents;  // the user's A, else by the rule
  std::uint64_t MemoryBudget = 0;        // bytes; 0: DefaultMemoryBudget()
  OutputSet* outputs = nullptr;          // planned and checked by the caller; required
  Progress progress;
  // Why the streaming path was taken, for the summary's line ("the table is
  // beyond the memory budget", "--streaming").
  std::string reason;
};

struct StreamingOutcome {
  PcaOutcome Outcome = PcaOutcome::NonConvergence;
  // Everything but the per-sample arrays (Scores, SampleSquares, the data),
  // which the run never holds; PathNote says the streaming path ran.
  PcaResult Result;
  int Passes = 0;  // over the samples, the source's own index pass not counted
  // T² and Q: the components and the limits, or why there are none.
  std::optional<ComponentChoice> Components;
  std::optional<std::string> OutliersUnavailable;
  // The first kBeyondKept samples beyond a 99 % limit, in order, their names
  // 1-based in BeyondNames, and how many more, for the summary's line, which
  // names a few and counts the rest.
  static constexpr std::size_t kBeyondKept = 64;
  OutlierTable Beyond;
  TStrVector BeyondNames;
  long long BeyondMore = 0;
};

// Memory: the passes' (analysis/compute/streaming.h) and the source's own; no
// sample's descriptors beyond a block's, read with its values
// (SampleSource::ReadBlock), and a record per sample beyond a 99 % limit.
StreamingOutcome RunStreaming(SampleSource& source, const StreamingRequest& request);

}  // namespace vantor
