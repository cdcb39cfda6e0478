#include "analysis/models/applied_model.h"

#include "numeric/errors.h"

namespace vantor {

DataSet SamplesOfResult(const PcaResult& r) {
  if (r.NumSamples > 0 && r.NumVars > 0 && static_cast<int>(r.Values.size()) <= r.NumVars)
    throw Exception("The calculation kept no table of its samples to score.");
  DataSet data;
  data.DataPath = r.DataPath;
  data.NumSamples = r.NumSamples;
  data.NumVars = r.NumVars;
  data.Values = r.Values;
  data.VarNames = r.VarNames;
  data.FileNames = r.FileNames;
  data.Ions = r.Ions;
  data.Samples = r.Samples;
  data.Comments = r.Comments;
  data.DescriptorColumns = r.DescriptorColumns;
  return data;
}

std::optional<AppliedModel> ModelSamplesOf(const SavedModel& model) {
  if (model.ownSamples.empty()) return std::nullopt;
  const int kept = model.components.count;
  const auto n = static_cast<Eigen::Index>(model.ownSamples.size());
  AppliedModel own;
  own.name = "Model samples";
  own.oneName = "Model sample";
  own.ownLimits = false;
  own.components = kept;
  own.scores.resize(n, kept);
  own.table.t2.resize(n);
  own.table.q.resize(n);
  for (Eigen::Index j = 0; j < n; ++j) {
    const ModelSample& sample = model.ownSamples[static_cast<std::size_t>(j)];
    own.scores.row(j) = sample.scores.transpose();
    own.table.t2(j) = sample.t2;
    own.table.q(j) = sample.q;
    own.sampleNames.push_back(sample.name);
  }
  return own;
}

}  // namespace vantor
