#include "ui/plots/figures/figure_export.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>

#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/figure_plot.h"
#include "ui/plots/figures/figure_style.h"

namespace vantor {

namespace {

// Four units to the point: text sizes in quarter points, and the layout's whole
// units fine enough for print.
constexpr double kUnitsPerPoint = 4.0;

void Paint(FigurePlot& plot, QPaintDevice* device, QSize units, bool vector) {
  QCPPainter painter(device);
  if (vector) painter.setMode(QCPPainter::pmVectorized);
  // Pens are in points: they scale with the page like everything else.
  painter.setMode(QCPPainter::pmNonCosmetic);
  painter.setWindow(QRect(QPoint(0, 0), units));
  painter.setViewport(QRect(0, 0, device->width(), device->height()));
  plot.toPainter(&painter, units.width(), units.height());
  painter.end();
}

// Viewers smooth an image's few pixels into a blur unless the SVG says not
// to, and Qt's SVG writer says at most the SVG 1.1 attribute, which only
// some viewers read (Qt 6.4 writes image-rendering="optimizeSpeed" for an
// unsmoothed image; earlier ones nothing). The figures draw no image but the
// data's (image_items.h), so every <image> is one to keep sharp: the CSS
// property the browsers read, and the attribute where Qt left it out.
QByteArray MarkImagesPixelated(const QByteArray& svg) {
  static const QByteArray kOpen("<image ");
  QByteArray out;
  out.reserve(svg.size() + 256);
  qsizetype from = 0;
  for (qsizetype at = svg.indexOf(kOpen); at >= 0; at = svg.indexOf(kOpen, from)) {
    const qsizetype close = svg.indexOf('>', at);
    if (close < 0) break;
    QByteArray tag = svg.mid(at + kOpen.size(), close - at - kOpen.size());
    out += svg.mid(from, at - from);
    out += kOpen;
    if (tag.contains(" style=\""))
      tag.replace(" style=\"", " style=\"image-rendering:pixelated;");
    else
      out += "style=\"image-rendering:pixelated\" ";
    if (!tag.contains("image-rendering=\"")) out += "image-rendering=\"optimizeSpeed\" ";
    out += tag;
    from = close;
  }
  out += svg.mid(from);
  return out;
}

}  // namespace

FigureFile ExportFigure(const PcaResult& result, const FigureChoice& choice, PictureFormat format,
                        const PictureSize& size, const QString& documentTitle) {
  const FigureStyle style(kUnitsPerPoint);
  FigurePlot plot(style);
  DrawFigure(plot, result, choice);
  const int width = static_cast<int>(std::lround(style.mm(size.widthMm)));
  plot.setRasterScale(format == PictureFormat::Png ? size.widthMm / 25.4 * size.dpi / width : 0);
  int plotHeight = static_cast<int>(std::lround(width * kPictureAspect));
  plot.layOutAt(QSize(width, plotHeight));
  // An image wider than the plot's shape leaves no empty band above and below it.
  if (plot.imageSpareHeight() > 0) {
    plotHeight -= plot.imageSpareHeight();
    plot.layOutAt(QSize(width, plotHeight));
  }
  // The plot keeps its aspect; the legend and the notes add to the height.
  const QSize units(width, plotHeight + plot.rowsHeight());
  plot.layOutAt(units);
  const double heightMm = size.widthMm * units.height() / width;

  FigureFile file;
  file.sizeMm = QSizeF(size.widthMm, heightMm);
  QBuffer buffer(&file.bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case PictureFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QSizeF(size.widthMm, heightMm), QPageSize::Millimeter));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(1200);
      pdf.setTitle(documentTitle);
      pdf.setCreator(QStringLiteral("Vantor"));
      Paint(plot, &pdf, units, true);
      break;
    }
    case PictureFormat::Svg: {
      // 254 units per inch make the declared size exact to a tenth of a
      // millimetre; the view box is the figure's own units.
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(254);
      svg.setSize(QSize(static_cast<int>(std::lround(size.widthMm * 10)),
                        static_cast<int>(std::lround(heightMm * 10))));
      svg.setViewBox(QRect(QPoint(0, 0), units));
      svg.setTitle(documentTitle);
      QCPPainter painter(&svg);
      painter.setMode(QCPPainter::pmVectorized);
      painter.setMode(QCPPainter::pmNonCosmetic);
      plot.toPainter(&painter, units.width(), units.height());
      painter.end();
      buffer.close();
      file.bytes = MarkImagesPixelated(file.bytes);
      break;
    }
    case PictureFormat::Png: {
      const QSize pixels(static_cast<int>(std::lround(size.widthMm / 25.4 * size.dpi)),
                         static_cast<int>(std::lround(heightMm / 25.4 * size.dpi)));
      QImage image(pixels, QImage::Format_ARGB32);
      image.fill(Qt::white);
      const int dotsPerMetre = static_cast<int>(std::lround(size.dpi / 0.0254));
      image.setDotsPerMeterX(dotsPerMetre);
      image.setDotsPerMeterY(dotsPerMetre);
      Paint(plot, &image, units, false);
      image.save(&buffer, "PNG");
      break;
    }
  }
  return file;
}

}  // namespace vantor
