// What the figures need to draw samples of a saved model beside a result's
// own (AppliedModel), and the samples a calculation read as a data
// set a saved model can score (SamplesOfResult), and a model's own samples
// in the same form (ModelSamplesOf).
//
// The table SamplesOfResult gives is the one the result keeps: its Values on
// its VarNames (for a method run, the raw values of the variables the
// preprocessing kept), with its descriptors. A model whose preprocessing needs
// a dropped variable (normalisation by the total, or a sum naming it) cannot
// score it: that is the ModelMatchError of ApplySavedModel's match. Exception
// for a result that kept no table of its samples.
#pragma once

#include <Eigen/Core>
#include <optional>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "analysis/models/model_file.h"
#include "data/dataset.h"

namespace vantor {

struct AppliedModel {
  OutlierTable table;      // rows: the samples in order; T² and Q on A factors
  Eigen::MatrixXd scores;  // samples x the factors scored
  int components = 0;      // the model's A
  std::vector<std::string> sampleNames;
  // How the figures key them, one and many: new samples beside a calculation,
  // or a model's own beside the new samples of a prediction. Only new samples
  // bring T² limits of their own; a model's own are judged by the figure's.
  std::string name = "New samples";
  std::string oneName = "New sample";
  bool ownLimits = true;
};

DataSet SamplesOfResult(const PcaResult& result);

// The samples a model was built from (a version 3 file keeps them), keyed
// "Model samples" and judged by the figure's own limits, to draw beside the
// new samples of a prediction; nothing for a model that keeps none.
std::optional<AppliedModel> ModelSamplesOf(const SavedModel& model);

}  // namespace vantor
