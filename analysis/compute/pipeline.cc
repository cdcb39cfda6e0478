#include "analysis/compute/pipeline.h"

#include "numeric/eigen_precise.h"

namespace vantor {

PcaComputation RunPipeline(const SampleSource& source, const AnalysisPlan& plan,
                           const PcaOptions& options, const Progress& progress) {
  PcaComputation out;
  try {
    out = plan.route == AnalysisRoute::Blocks
              ? RunBlockRoute(source, plan.method, options, progress)
              : RunInMemoryRoute(source, plan.method, options, progress);
  } catch (const NonConvergenceError&) {
    // One channel for every route: the classic path's outcome, not an error.
    return PcaComputation{};
  }
  out.Result.PathNote = plan.note;
  return out;
}

}  // namespace vantor
