// The analysis of every method run and of every table beyond the classic sizes:
// a source of samples (sample_source.h), the row steps (row_steps.h), column
// statistics merged over blocks (column_moments.h), the one column rule
// (column_rule.h), the decomposition chosen beside the preprocessing, and one
// assembly of the result as a factor model (factor_assembly.h).
//
// The plan (analysis_plan.h) gives the route: InMemory forms the preprocessed
// table and decomposes it (the n x n Gram matrix when variables outnumber
// samples); Blocks reads the source in blocks of PipelineTuning::blockRows
// samples, two passes (three for Poisson scaling, whose row means are over the
// variables the filter keeps), and never holds the table. Both give the same
// kept variables, drop reasons, means, scales, eigenvalues and scores to
// rounding. Every eigenvalue is computed; PcaOptions::Components limits only the
// factors whose loadings and scores are kept. A decomposition that does not
// converge is the NonConvergence outcome on every route; any other failure is an
// exception (PreprocessError, DecompositionError, ECancelled from `progress`,
// asked between blocks and stages). The source is only read.
#pragma once

#include "analysis/compute/analysis_plan.h"
#include "analysis/compute/compute_pca.h"
#include "analysis/compute/sample_source.h"
#include "data/progress.h"

namespace vantor {

PcaComputation RunPipeline(const SampleSource& source, const AnalysisPlan& plan,
                           const PcaOptions& options, const Progress& progress = {});

// The routes on their own, for the pipeline and for tests that compare them.
PcaComputation RunInMemoryRoute(const SampleSource& source, const Method& method,
                                const PcaOptions& options, const Progress& progress);
PcaComputation RunBlockRoute(const SampleSource& source, const Method& method,
                             const PcaOptions& options, const Progress& progress);

}  // namespace vantor
