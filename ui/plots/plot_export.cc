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

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace vantor
