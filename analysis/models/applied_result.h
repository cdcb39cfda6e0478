// The new samples of a saved model, scored from a data file, as a result of
// their own: their scores on the model's factors with the model's eigenvalues
// and loadings, so that everything that draws a calculation draws them too; and
// their T² and Q against the model's limits for new samples (nothing, with the
// reason, for an uncentred model). The result has no scaled data and no report:
// it is for the figures only.
#pragma once

#include <optional>
#include <string>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/apply_model.h"
#include "analysis/models/model_file.h"

namespace vantor {

struct AppliedFigures {
  PcaResult result;
  std::optional<OutlierReport> outliers;
  std::string outliersUnavailable;  // when outliers is empty
};

AppliedFigures AppliedAsResult(const SavedModel& model, const ApplyResult& applied);

}  // namespace vantor
