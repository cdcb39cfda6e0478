// The end of an analysis run of vantor-pca, once its result is computed and
// its report staged: the saved model, the tables and T² and Q, the plots, all
// put in place together (OutputSet::Commit), then the summary. One process's
// run and rank 0 of a distributed one end alike. Errors are the writers' and
// the model's ("No model saved: ..." when T² and Q have no meaning).
#pragma once

#include <cstdio>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "analysis/output/output_set.h"
#include "cli/options.h"
#include "cli/output_plan.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

struct FinishedAnalysis {
  const PcaResult* result = nullptr;
  int varsRead = 0;                       // the variables the file named
  std::vector<DroppedVariables> dropped;  // every step's, in order
  PlotFileOptions plot;                   // resolved against the data's columns
  std::FILE* summaryOut = stdout;
};

void FinishAnalysisRun(const Options& options, const RunOutputs& where, OutputSet& outputs,
                       const FinishedAnalysis& run);

}  // namespace vantor
