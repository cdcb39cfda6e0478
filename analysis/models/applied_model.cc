#include "analysis/models/applied_model.h"

#include "data/imaging/sample_tics.h"

namespace vantor {

AppliedModel ApplyModelToResult(const SavedModel& model, const PcaResult& r) {
  Eigen::MatrixXd data(r.NumSamples, r.NumVars);
  std::vector<std::string> names(static_cast<std::size_t>(r.NumVars));
  for (int v = 1; v <= r.NumVars; ++v) {
    names[v - 1] = r.VarNames[v];
    for (int j = 1; j <= r.NumSamples; ++j)
      data(j - 1, v - 1) = r.Values[v][j];
  }
  AppliedModel applied;
  for (int j = 1; j <= r.NumSamples; ++j)
    applied.sampleNames.push_back(r.FileNames[j]);
  applied.table = ScoreNewSamples(model, data, names, applied.sampleNames);
  const Eigen::MatrixXd arranged = ArrangeColumns(MatchVariables(model, names), data);
  applied.scores = ApplyPreprocessing(model.preprocessing, arranged, applied.sampleNames, {},
                                      SampleTics(r.DescriptorColumns, r.NumSamples)) *
                   model.eigenvectors;
  applied.components = model.components.count;
  return applied;
}

}  // namespace vantor
