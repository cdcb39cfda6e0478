#include "ui/plots/plot_export.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

void WriteExportFile(const QString& path, const QByteArray& bytes, OutputRole role,
                     const PcaResult& result) {
  std::vector<std::pair<std::string, std::string>> inputs;
  if (!result.DataPath.empty()) inputs.emplace_back(result.DataPath, "data file");
  WriteExportFile(path, bytes, role, inputs);
}

void WriteExportFile(const QString& path, const QByteArray& bytes, OutputRole role,
                     const std::vector<std::pair<std::string, std::string>>& inputs) {
  if (path.isEmpty()) throw EInOutError(kInvalidFilename);
  WriteOutputFile(QFile::encodeName(path).toStdString(),
                  std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), role,
                  inputs);
}

// The case of the suffix does not matter: "a.PDF" gives Pdf. Any other suffix, or none, gives Png.
PictureFormat FormatOfPath(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("svg")) return PictureFormat::Svg;
  if (suffix == QLatin1String("pdf")) return PictureFormat::Pdf;
  return PictureFormat::Png;
}

QString SuffixOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::Svg:
      return QStringLiteral("svg");
    case PictureFormat::Pdf:
      return QStringLiteral("pdf");
    case PictureFormat::Png:
      break;
  }
  return QStringLiteral("png");
}

// With the suffix "png", both "plot" and "plot." become "plot.png", while "run.2" is kept because
// its "2" counts as a suffix. An empty path stays empty, so a caller can still tell that no name
// was given.
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace vantor
