/*
 * Turns a chart or a widget into the bytes of a picture and, as a separate step, writes such bytes
 * to a file. RenderChart() lays a chart out at its printed size in points and then paints that one
 * layout in any of three formats, while RenderPng() and RenderSvg() paint a widget at its present
 * size. WithDefaultSuffix() completes a name and FormatOfPath() reads the format from one.
 */
#include "ui/plots/plot_export.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "data/file_errors.h"
#include "numeric/errors.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_style.h"

namespace vantor {

// An empty path is refused with the error for an invalid file name before any output is tried. A
// result without a data path registers no input.
void WriteExportFile(const QString& path, const QByteArray& bytes, OutputRole role,
                     const PcaResult& result) {
  if (path.isEmpty()) throw EInOutError(kInvalidFilename);
  std::vector<std::pair<std::string, std::string>> inputs;
  if (!result.DataPath.empty()) inputs.emplace_back(result.DataPath, "data file");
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

// Consumes the chart: the local scene takes it over and deletes it on return, so pass one made for
// this call, not the one a view shows.
QByteArray RenderChart(QChart* chart, PictureFormat format, const PictureSize& size,
                       const QString& title) {
  // A point is 1/72 inch, so a width of 100 mm becomes about 283.5 points.
  constexpr double kPointsPerMm = 72.0 / 25.4;
  const QSizeF points(size.widthMm * kPointsPerMm, size.heightMm() * kPointsPerMm);
  QGraphicsScene scene;  // owns the chart from here on
  scene.addItem(chart);
  ApplyPrintStyle(chart);
  // Fixed at the picture's size: the chart would otherwise keep to a minimum of
  // its own and run off the page.
  chart->setMinimumSize(points);
  chart->setMaximumSize(points);
  chart->setGeometry(QRectF(QPointF(0, 0), points));
  // Placing labels and legend may change the margins and so the layout again;
  // a few rounds settle it.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::processEvents();
    if (chart->layout()) chart->layout()->activate();
  }
  const QRectF source(QPointF(0, 0), points);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case PictureFormat::Png: {
      // At 300 dpi, 100 mm give 1181 pixels. The same resolution is stored below as 11811 dots per
      // metre, so the file states its printed size.
      const QSize pixels(qRound(size.widthMm / 25.4 * size.dpi),
                         qRound(size.heightMm() / 25.4 * size.dpi));
      QImage image(pixels, QImage::Format_ARGB32);
      image.fill(Qt::white);
      const int dotsPerMetre = qRound(size.dpi / 0.0254);
      image.setDotsPerMeterX(dotsPerMetre);
      image.setDotsPerMeterY(dotsPerMetre);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::TextAntialiasing);
      scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), source);
      painter.end();
      image.save(&buffer, "PNG");
      break;
    }
    case PictureFormat::Svg: {
      // 254 units per inch make a unit a tenth of a millimetre, so the declared
      // size is the chosen one to the tenth; the view box is in points.
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(254);
      svg.setSize(QSize(qRound(size.widthMm * 10), qRound(size.heightMm() * 10)));
      svg.setViewBox(source);
      svg.setTitle(title);
      QPainter painter(&svg);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setFont(PrintFont(8));  // the groups around shapes name a font too
      scene.render(&painter, source, source);
      // Ending the painter completes the SVG text in the buffer before the bytes are returned.
      painter.end();
      break;
    }
    case PictureFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QSizeF(size.widthMm, size.heightMm()), QPageSize::Millimeter));
      // Without margins the writer's width and height cover the full page, so the chart fills it.
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle(title);
      pdf.setCreator(QStringLiteral("Vantor"));
      QPainter painter(&pdf);
      painter.setRenderHint(QPainter::Antialiasing);
      scene.render(&painter, QRectF(0, 0, pdf.width(), pdf.height()), source);
      painter.end();
      break;
    }
  }
  return bytes;
}

// One pixel per unit of the widget's size, so the picture grows and shrinks with the widget.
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

// With the suffix "png", both "plot" and "plot." become "plot.png", while "run.2" is kept because
// its "2" counts as a suffix. An empty path stays empty, so a caller can still tell that no name
// was given.
QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

}  // namespace vantor
