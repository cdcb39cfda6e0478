// A saved model scoring samples of its own choosing, for the plots window's
// prediction: the samples of a data file (or, without one, those the
// calculation read) scored on the model's factors with its preprocessing
// (ApplySavedModel), and the same samples as a result of their own on those
// factors, with T² and Q against the model's limits for new samples
// (AppliedAsResult), with the model's own samples where its file keeps them
// (version 3) to draw beside the new ones. Nothing in it is the calculation's,
// so a window that shows it shows one model only. Predict throws what the match, the
// preprocessing or the model's reading throw (ModelMatchError names the
// variables the data lack); it changes nothing it is given.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "analysis/models/apply_model.h"
#include "analysis/models/model_file.h"
#include "data/dataset.h"

namespace vantor {

struct Prediction {
  ApplyResult scored;
  std::shared_ptr<const PcaResult> result;  // the new samples on the model's factors
  std::optional<OutlierReport> outliers;    // null for an uncentred model, with the reason
  QString unavailable;
  // "Model samples": their scores on the kept components, T² and Q; none
  // for a model of an older file.
  std::optional<AppliedModel> modelSamples;
  QString modelPath;
  QString dataPath;  // the file scored; the calculation's data file (or empty) for its samples
  // How the window's line names it: "New samples of <data> on the model <model>".
  QString caption() const;
  // The name of the new samples' series: the data file's name.
  QString samplesName() const;
};

Prediction Predict(const SavedModel& model, const QString& modelPath, const DataSet& data);

}  // namespace vantor
