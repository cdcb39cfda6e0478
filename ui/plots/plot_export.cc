#include "ui/plots/plot_export.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cerrno>
#include <cstdio>

#include "numeric/errors.h"
#include "ui/plots/plot_numbers.h"

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) throw EInOutError(kInvalidFilename);
  const QByteArray name = QFile::encodeName(path);
  errno = 0;
  std::FILE* file = std::fopen(name.constData(), "wb");
  if (!file) throw EInOutError(InOutCodeFromErrno(errno ? errno : EIO));
  const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
  const int writeErrno = errno;
  const bool flushed = std::fflush(file) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written != static_cast<size_t>(bytes.size())) {
    throw EInOutError(InOutCodeFromErrno(writeErrno ? writeErrno : EIO));
  }
  if (!flushed || !closed) throw EInOutError(InOutCodeFromErrno(flushErrno ? flushErrno : EIO));
}

QByteArray RenderPng(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  widget->render(&image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray RenderSvg(QWidget* widget, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(widget->size());
  svg.setViewBox(QRect(QPoint(0, 0), widget->size()));
  svg.setTitle(title);
  QPainter painter(&svg);
  widget->render(&painter);
  painter.end();
  return bytes;
}

namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::string ScoresTable(const PcaResult& result) {
  std::string text = "Filename\tIon\tSample\tComment";
  for (int f = 1; f <= result.NumVars; ++f)
    text += "\t" + result.FactorNames[f];
  text += kLineEnd;
  for (int j = 1; j <= result.NumSamples; ++j) {
    text += result.FileNames[j] + "\t" + result.Ions[j] + "\t" + result.Samples[j] + "\t" +
            result.Comments[j];
    for (int f = 1; f <= result.NumVars; ++f)
      text += "\t" + NumberText(result.Scores[f][j]);
    text += kLineEnd;
  }
  return text;
}

std::string LoadingsTable(const PcaResult& result, int factor) {
  const std::string& name = result.FactorNames[factor];
  std::string text = "Variable\t" + name + " loading\t" + name + " loading*SD" + kLineEnd;
  for (int v = 1; v <= result.NumVars; ++v) {
    text += result.VarNames[v] + "\t" + NumberText(result.Eigenvectors[factor][v]) + "\t" +
            NumberText(result.EigenvectorsSD[factor][v]) + kLineEnd;
  }
  return text;
}

std::string EigenvaluesTable(const PcaResult& result) {
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);
  std::string text = std::string("Factor\tEigenvalue\t% of variance\tCumulative %") + kLineEnd;
  for (int f = 1; f <= result.NumVars; ++f) {
    text += result.FactorNames[f] + "\t" + NumberText(result.Eigenvalues[f]) + "\t" +
            NumberText(percent[f]) + "\t" + NumberText(cumulative[f]) + kLineEnd;
  }
  return text;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}
