#include "analysis/compute/analysis_plan.h"

#include "analysis/compute/number_text.h"

namespace vantor {

namespace {

// The method beyond the classic sizes: the user's, else the classic choices
// in the precise analysis, with the note that says so.
void ChooseMethod(AnalysisPlan& plan, const PcaOptions& options, long long samples,
                  long long variables) {
  const PipelineTuning& t = options.Tuning;
  if (options.Analysis) {
    plan.method = *options.Analysis;
  } else {
    plan.method.sdLimit = kCalculateSDLimit;
    const bool beyondClassic = variables > t.classicMaxVariables || samples > t.classicMaxSamples;
    plan.note = beyondClassic ? "Analysis: " + std::to_string(samples) + " samples x " +
                                    std::to_string(variables) +
                                    " variables is beyond the classic analysis (" +
                                    std::to_string(t.classicMaxSamples) + " x " +
                                    std::to_string(t.classicMaxVariables) + "); ran"
                              : std::string("Analysis: streamed, so ran");
    plan.note += " the precise analysis with its choices (S.D. limit " +
                 GeneralText(kCalculateSDLimit, 6) + ", unit variance, LAPACK decomposition)";
  }
}

}  // namespace

AnalysisPlan Plan(const PcaOptions& options, long long samples, long long variables) {
  const PipelineTuning& t = options.Tuning;
  const bool beyondClassic = variables > t.classicMaxVariables || samples > t.classicMaxSamples;
  AnalysisPlan plan;
  if (!options.Analysis && !beyondClassic) return plan;
  ChooseMethod(plan, options, samples, variables);
  plan.route =
      beyondClassic && variables <= samples ? AnalysisRoute::Blocks : AnalysisRoute::InMemory;
  return plan;
}

AnalysisPlan PlanStreaming(const PcaOptions& options, long long samples, long long variables) {
  AnalysisPlan plan;
  ChooseMethod(plan, options, samples, variables);
  plan.route = AnalysisRoute::Blocks;
  return plan;
}

}  // namespace vantor
