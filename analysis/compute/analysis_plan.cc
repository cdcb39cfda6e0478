#include "analysis/compute/analysis_plan.h"

#include "analysis/compute/number_text.h"

namespace vantor {

AnalysisPlan Plan(const PcaOptions& options, long long samples, long long variables) {
  const PipelineTuning& t = options.Tuning;
  const bool beyondClassic = variables > t.classicMaxVariables || samples > t.classicMaxSamples;
  AnalysisPlan plan;
  if (!options.Analysis && !beyondClassic) return plan;
  if (options.Analysis) {
    plan.method = *options.Analysis;
  } else {
    plan.method.sdLimit = kCalculateSDLimit;
    plan.note = "Analysis: " + std::to_string(samples) + " samples x " + std::to_string(variables) +
                " variables is beyond the classic analysis (" +
                std::to_string(t.classicMaxSamples) + " x " +
                std::to_string(t.classicMaxVariables) +
                "); ran the precise analysis with its choices (S.D. limit " +
                GeneralText(kCalculateSDLimit, 6) + ", unit variance, LAPACK decomposition)";
  }
  plan.route =
      beyondClassic && variables <= samples ? AnalysisRoute::Blocks : AnalysisRoute::InMemory;
  return plan;
}

}  // namespace vantor
