#include "ui/plots/file_names.h"

#include <QFileInfo>

namespace vantor {

QString SuggestedFileName(const PcaResult& result, const QString& view, const QString& suffix) {
  // The data file's stem: the same prefix whatever report name -o chose.
  const std::string& named = result.DataPath.empty() ? result.ReportPath : result.DataPath;
  QString stem = QFileInfo(QString::fromStdString(named)).completeBaseName();
  if (stem.isEmpty()) stem = QStringLiteral("vantor");
  return stem + QLatin1Char('-') + view + QLatin1Char('.') + suffix;
}

}  // namespace vantor
