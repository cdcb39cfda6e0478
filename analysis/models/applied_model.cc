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

}  // namespace vantor
