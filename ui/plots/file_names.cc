#include "ui/plots/file_names.h"

#include <QFileInfo>

namespace vantor {

QString SuggestedFileName(const PcaResult& result, const QString& view, const QString& suffix) {
  QString stem = QFileInfo(QString::fromStdString(result.ReportPath)).completeBaseName();
  if (stem.isEmpty()) stem = QStringLiteral("vantor");
  return stem + QLatin1Char('-') + view + QLatin1Char('.') + suffix;
}

}  // namespace vantor
