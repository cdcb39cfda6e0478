// A saved model applied to the samples of a calculation result, so the window
// can show them as new samples beside the result's own.
//
// The raw table is the one the result keeps: its Values on its VarNames (for a
// method run, the raw values of the variables the preprocessing kept). The
// model matches them by name (model_file.h) and runs its own preprocessing, so
// a model whose preprocessing needs a dropped variable (normalisation by the
// total, or a sum naming it) cannot be applied to it: that is the
// ModelMatchError of the match. Scores are given on every factor of the
// model, T², Q and their limits on the model's A with the new-sample T² limits.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "analysis/models/model_file.h"

namespace vantor {

struct AppliedModel {
  OutlierTable table;      // rows: the result's samples in order; scores on A factors
  Eigen::MatrixXd scores;  // samples x every eigenvector of the model
  int components = 0;      // the model's A
  std::vector<std::string> sampleNames;
};

AppliedModel ApplyModelToResult(const SavedModel& model, const PcaResult& result);

}  // namespace vantor
