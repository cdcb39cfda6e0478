// What vantor-pca --apply prints: the model used, the samples scored, the
// model's components and rule, the limits for new samples and the samples
// beyond them; and the notice of the data's variables the model ignored.
// Names and paths are escaped for the terminal.
#pragma once

#include <string>
#include <vector>

#include "analysis/models/apply_model.h"
#include "analysis/models/model_file.h"

namespace vantor {

std::string ApplySummaryText(const SavedModel& model, const ApplyResult& result,
                             const std::string& modelPath, const std::string& dataPath);

// "Notice: variables the model does not use, ignored: X, Y" for the named ones;
// empty when there is none. Unnamed columns (a tabbed read's room beyond the
// header) cannot match a model's variable and are not listed.
std::string IgnoredNotice(const std::vector<std::string>& ignored);

}  // namespace vantor
