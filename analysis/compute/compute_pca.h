// The principal component analysis of a data set, computed into a result record
// and written nowhere.
//
// ComputePca takes the data set's first NumSamples samples and NumVars variables:
// means, population standard deviations, the scaled data (divided by the S.D.s
// when options.NormaliseSD, otherwise only centred), the correlation matrix of the
// unscaled data, its Jacobi eigen-decomposition, the factor scores and the
// eigenvectors times the S.D.s. It reads its inputs only. Floating-point faults
// leave it as exceptions; non-convergence of the decomposition is an outcome.
#pragma once

#include "analysis/compute/pca_options.h"
#include "analysis/compute/pca_result.h"
#include "data/dataset.h"
#include "data/progress.h"

namespace vantor {

enum class PcaOutcome { Converged, NonConvergence };

struct PcaComputation {
  PcaOutcome Outcome = PcaOutcome::NonConvergence;
  PcaResult Result;  // filled only when the decomposition converged
};

// The route is planned here (analysis_plan.h): without a method and within the
// classic sizes the classic arithmetic above; a method run, or a table beyond
// those sizes, goes through the pipeline (pipeline.h), which asks `progress`.
// The classic analysis runs to its end.
PcaComputation ComputePca(const DataSet& data, const PcaOptions& options,
                          const Progress& progress = {});

}  // namespace vantor
