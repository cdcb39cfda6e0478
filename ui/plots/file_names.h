// The file names an export suggests: the data's name, the view and its choices,
// and the extension, e.g. "ions-scores-F1-F2.svg". The data's name is the data
// file's stem (the report's for a result that names no data file); "vantor"
// before any report exists.
#pragma once

#include <QString>

#include "analysis/compute/pca_result.h"

namespace vantor {

QString SuggestedFileName(const PcaResult& result, const QString& view, const QString& suffix);

}  // namespace vantor
