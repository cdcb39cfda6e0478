// Which route an analysis takes, chosen from what the user asked and the shape of
// the table before any value is read, with the one line the user is told when it
// is not the route they would expect.
//
//   Classic   no method, within the classic sizes: the classic arithmetic and
//             report bytes (compute_pca.h).
//   InMemory  a method run, or a table beyond the classic sizes with more
//             variables than samples: the preprocessed table is formed whole
//             (n x p) and decomposed (through the n x n Gram matrix when p > n).
//   Blocks    a table beyond the classic sizes with at least as many samples as
//             variables: statistics merged over blocks of samples, the p x p
//             covariance decomposed, scores in a last pass; the table is never
//             copied whole.
// Beyond the classic sizes without a method, the method is the classic choices
// in the precise analysis (S.D. limit 0.01, unit variance), and the note says so.
#pragma once

#include <string>

#include "analysis/compute/method.h"
#include "analysis/compute/pca_options.h"

namespace vantor {

enum class AnalysisRoute { Classic, InMemory, Blocks };

struct AnalysisPlan {
  AnalysisRoute route = AnalysisRoute::Classic;
  Method method;     // the method the pipeline runs (unused on the classic route)
  std::string note;  // for PcaResult::PathNote; empty when nothing to tell
};

// `samples` and `variables` as the data set counts them (a tabbed read's room
// included), the figures the classic sizes are about.
AnalysisPlan Plan(const PcaOptions& options, long long samples, long long variables);

// The plan of a streaming run (analysis/run/streaming_run.h), Blocks whatever
// the shape: the method as Plan gives it beyond the classic sizes, with the
// same note when the user chose none.
AnalysisPlan PlanStreaming(const PcaOptions& options, long long samples, long long variables);

}  // namespace vantor
