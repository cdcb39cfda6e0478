// What the screenshot tests share: they run only when VANTOR_PLOTS_SCREENSHOTS
// names the output folder (docs/), on VANTOR_PLOTS_DATA (default
// examples/ions.dat), calculated as the window's Calculate does.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <optional>

#include "analysis/run/commands.h"
#include "data/readers.h"

namespace vantor {

inline QString ScreenshotFolder() {
  return qEnvironmentVariable("VANTOR_PLOTS_SCREENSHOTS");
}

inline QString ScreenshotData() {
  const QString data = qEnvironmentVariable("VANTOR_PLOTS_DATA");
  return data.isEmpty() ? qEnvironmentVariable("VANTOR_SOURCE_DIR") + "/examples/ions.dat" : data;
}

// The data file calculated with `method` (the classic path without one), its
// report in a scratch folder.
inline CalculateOutcome ScreenshotRun(const QString& data, std::optional<Method> method = {}) {
  DataSet set;
  set.DataPath = data.toStdString();
  ReadDataFile(set, '.');
  QTemporaryDir dir;
  CalculateRequest request;
  request.ReportPath = dir.filePath("shot.out").toStdString();
  request.Pca.Analysis = method;
  return RunCalculate(set, request);
}

}  // namespace vantor
