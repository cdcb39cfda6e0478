#include "analysis/models/apply_model.h"

#include "analysis/compute/result_outliers.h"
#include "analysis/compute/sample_reference.h"
#include "analysis/output/result_tables.h"
#include "analysis/output/table_file.h"
#include "data/descriptor_columns.h"
#include "data/imaging/sample_tics.h"

namespace vantor {

ApplyResult ApplySavedModel(const SavedModel& model, const DataSet& data) {
  const int s = data.NumSamples;
  const int p = data.NumVars;
  Eigen::MatrixXd raw(s, p);
  std::vector<std::string> names(static_cast<std::size_t>(p));
  std::vector<std::string> sampleNames(static_cast<std::size_t>(s));
  for (int v = 1; v <= p; ++v) {
    names[v - 1] = data.VarNames[v];
    for (int j = 1; j <= s; ++j)
      raw(j - 1, v - 1) = data.Values[v][j];
  }

  ApplyResult out;
  out.NumSamples = s;
  out.FileNames = FirstSamples(data.FileNames, s);
  out.Ions = FirstSamples(data.Ions, s);
  out.Samples = FirstSamples(data.Samples, s);
  out.Comments = FirstSamples(data.Comments, s);
  for (int j = 1; j <= s; ++j)
    sampleNames[j - 1] = SampleNameOf(data, j);

  const ColumnMatch match = MatchVariables(model, names);
  out.Ignored = match.ignored;
  // One preprocessing gives both the scores on every factor and T² and Q on the
  // model's A, exactly as ScoreNewSamples computes them.
  const Eigen::MatrixXd z =
      ApplyPreprocessing(model.preprocessing, ArrangeColumns(match, raw), sampleNames,
                         SampleLinesOf(data), SampleTics(data.DescriptorColumns, s));
  out.Scores = z * model.eigenvectors;
  if (!model.preprocessing.method.centre) {
    out.OutliersNote = kUncentredOutliersNote;
  } else {
    out.Outliers = ScoreScaledSamples(z, model.eigenvectors, model.eigenvalues,
                                      model.components.count, model.sampleCount, SampleOrigin::New);
  }
  out.Components = model.components;
  return out;
}

std::string AppliedScoresTable(const ApplyResult& r) {
  std::string text = "Filename\tIon\tSample\tComment";
  for (Eigen::Index f = 1; f <= r.Scores.cols(); ++f)
    text += "\tF" + std::to_string(f);
  text += "\r\n";
  for (int j = 1; j <= r.NumSamples; ++j) {
    text += r.FileNames[j] + '\t' + r.Ions[j] + '\t' + r.Samples[j] + '\t' + r.Comments[j];
    for (Eigen::Index f = 0; f < r.Scores.cols(); ++f)
      text += '\t' + NumberText(r.Scores(j - 1, f));
    text += "\r\n";
  }
  return text;
}

std::string AppliedOutlierTable(const ApplyResult& r) {
  return OutlierTableText(r.FileNames, r.Ions, r.Samples, r.Comments, r.Outliers);
}

void WriteAppliedTables(const ApplyResult& result, const OutputFolder& folder, OutputSet* outputs) {
  WriteTableFile(folder, kScoresTableName, AppliedScoresTable(result), outputs);
  if (result.OutliersNote.empty())
    WriteTableFile(folder, kOutlierTableName, AppliedOutlierTable(result), outputs);
}

}  // namespace vantor
