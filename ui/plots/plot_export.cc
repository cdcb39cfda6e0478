#include "ui/plots/plot_export.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "numeric/errors.h"
#include "ui/plots/plot_numbers.h"

namespace vantor {

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) throw EInOutError(kInvalidFilename);
  const QByteArray name = QFile::encodeName(path);
  errno = 0;
  std::FILE* file = std::fopen(name.constData(), "wb");
  if (!file) throw InOutErrorFromErrno(errno ? errno : EIO);
  const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
  const int writeErrno = errno;
  const bool flushed = std::fflush(file) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (written != static_cast<size_t>(bytes.size())) {
    throw InOutErrorFromErrno(writeErrno ? writeErrno : EIO);
  }
  if (!flushed || !closed) throw InOutErrorFromErrno(flushErrno ? flushErrno : EIO);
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

// Appends cells separated by tabs and ends the line with CR LF.
void AppendLine(std::string& text, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) text += '\t';
    text += cell;
    first = false;
  }
  text += "\r\n";
}

}  // namespace

std::string ScoresTable(const PcaResult& result) {
  std::string text = "Filename\tIon\tSample\tComment";
  for (int f = 1; f <= result.NumVars; ++f) {
    text += '\t';
    text += result.FactorNames[f];
  }
  text += "\r\n";
  for (int j = 1; j <= result.NumSamples; ++j) {
    AppendLine(text, {result.FileNames[j], result.Ions[j], result.Samples[j], result.Comments[j]});
    text.resize(text.size() - 2);  // the scores follow on the same line
    for (int f = 1; f <= result.NumVars; ++f) {
      text += '\t';
      text += NumberText(result.Scores[f][j]);
    }
    text += "\r\n";
  }
  return text;
}

std::string LoadingsTable(const PcaResult& result, int factor) {
  const std::string& name = result.FactorNames[factor];
  std::string text;
  AppendLine(text, {"Variable", name + " loading", name + " loading*SD"});
  for (int v = 1; v <= result.NumVars; ++v) {
    AppendLine(text, {result.VarNames[v], NumberText(result.Eigenvectors[factor][v]),
                      NumberText(result.EigenvectorsSD[factor][v])});
  }
  return text;
}

std::string EigenvaluesTable(const PcaResult& result) {
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);
  std::string text;
  AppendLine(text, {"Factor", "Eigenvalue", "% of variance", "Cumulative %"});
  for (int f = 1; f <= result.NumVars; ++f) {
    AppendLine(text, {result.FactorNames[f], NumberText(result.Eigenvalues[f]),
                      NumberText(percent[f]), NumberText(cumulative[f])});
  }
  return text;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace vantor
