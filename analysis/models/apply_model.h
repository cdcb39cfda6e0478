// A saved model applied to a new data set, as the command line's --apply and
// the window run it: one sequence, so no caller repeats a step.
//
// ApplySavedModel matches the data set's variables to the model's by name
// (MatchVariables: a variable the model needs and the data lack is a
// ModelMatchError listing them; variables the model does not use are ignored and
// listed), puts the columns in the model's order, preprocesses the samples with
// the model's own means, scales and divisors (ApplyPreprocessing; its
// PreprocessError names the sample), and scores them on every factor of the
// model. T², Q and their flags are those of ScoreNewSamples: the model's A
// components and the limits for new samples. The data set is only read.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/models/model_file.h"
#include "data/dataset.h"
#include "numeric/matrices.h"

namespace vantor {

class OutputSet;
struct OutputFolder;

struct ApplyResult {
  int NumSamples = 0;
  TStrVector FileNames, Ions, Samples, Comments;  // 1..NumSamples, as read
  Eigen::MatrixXd Scores;                         // samples x every factor of the model
  OutlierTable Outliers;                          // on the model's A components
  ComponentChoice Components;                     // the model's
  // Why Outliers is empty (an uncentred model: T² and Q assume centred scores);
  // empty when it is filled.
  std::string OutliersNote;
  std::vector<std::string> Ignored;  // the data's variables the model does not use, in file order
};

ApplyResult ApplySavedModel(const SavedModel& model, const DataSet& data);

// "scores.tsv": "Filename Ion Sample Comment F1 .. Fk", k the model's factors,
// lines ending CR LF, numbers as NumberText.
std::string AppliedScoresTable(const ApplyResult& result);
// "t2q.tsv" of the new samples, as OutlierTableText; not written for a result
// with an OutliersNote.
std::string AppliedOutlierTable(const ApplyResult& result);

// scores.tsv and t2q.tsv into `folder`, each replaced whole or left as it was;
// with `outputs`, handed to them.
void WriteAppliedTables(const ApplyResult& result, const OutputFolder& folder,
                        OutputSet* outputs = nullptr);

}  // namespace vantor
