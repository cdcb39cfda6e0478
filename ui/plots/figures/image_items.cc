#include "ui/plots/figures/image_items.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "analysis/compute/number_text.h"

namespace vantor {

ImageItem::ImageItem(QCustomPlot* plot, QImage image)
    : QCPAbstractItem(plot),
      topLeft(createPosition(QStringLiteral("topLeft"))),
      bottomRight(createPosition(QStringLiteral("bottomRight"))),
      image_(std::move(image)) {
  setSelectable(false);
}

void ImageItem::draw(QCPPainter* painter) {
  if (image_.isNull()) return;
  const QPointF a = topLeft->pixelPosition(), b = bottomRight->pixelPosition();
  const bool mirrorX = a.x() > b.x(), mirrorY = a.y() > b.y();
  const QImage image = mirrorX || mirrorY ? image_.mirrored(mirrorX, mirrorY) : image_;
  const QRectF target = QRectF(a, b).normalized();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->setRenderHint(QPainter::LosslessImageRendering, true);
  const QTransform toDevice = painter->combinedTransform();
  const QRectF device = toDevice.mapRect(target);
  const QPaintDevice* surface = painter->device();
  // A view zoomed far in spans more than its device: drawn as it stands, clipped.
  const bool whole = surface != nullptr && device.width() <= surface->width() + 1 &&
                     device.height() <= surface->height() + 1;
  if (painter->modes().testFlag(QCPPainter::pmVectorized) || !whole || toDevice.isRotating()) {
    painter->drawImage(target, image);
  } else {
    // Whole device pixels per cell across and down: the rect has the pixels'
    // aspect already, which whole blocks keep to within one device pixel.
    const int across =
        std::max(1, static_cast<int>(std::floor(device.width() / image.width() + 1e-9)));
    const int down =
        std::max(1, static_cast<int>(std::floor(device.height() / image.height() + 1e-9)));
    const QSize size(across * image.width(), down * image.height());
    const QPoint origin(static_cast<int>(std::lround(device.center().x() - size.width() / 2.0)),
                        static_cast<int>(std::lround(device.center().y() - size.height() / 2.0)));
    painter->resetTransform();
    painter->drawImage(QRect(origin, size),
                       size == image.size()
                           ? image
                           : image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  }
  painter->restore();
}

ColourBarItem::ColourBarItem(QCustomPlot* plot, QCPAxisRect* rect, ColourMap map, LevelRange range,
                             IntensityScale scale)
    : QCPAbstractItem(plot), rect_(rect), map_(map), range_(range), scale_(scale) {
  setSelectable(false);
  setClipAxisRect(rect);
  setClipToAxisRect(true);
}

void ColourBarItem::draw(QCPPainter* painter) {
  constexpr int kSlices = 128;
  QCPAxis* axis = rect_->axis(QCPAxis::atRight);
  const QRect box = rect_->rect();
  const double low = range_.low, high = range_.high;
  if (!(high > low)) {
    painter->fillRect(box, MapColour(map_, 0.5));
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  std::vector<double> values(kSlices);
  for (int k = 0; k < kSlices; ++k)
    values[static_cast<std::size_t>(k)] = low + (high - low) * (k + 0.5) / kSlices;
  const std::vector<float> levels = ImageLevels(values, range_, scale_);
  for (int k = 0; k < kSlices; ++k) {
    const double from = axis->coordToPixel(low + (high - low) * k / kSlices);
    const double to = axis->coordToPixel(low + (high - low) * (k + 1) / kSlices);
    // Each slice overlaps the next by half its height, so no viewer shows a seam.
    const double overlap = k + 1 < kSlices ? std::fabs(to - from) * 0.5 : 0;
    QRectF slice(QPointF(box.left(), std::min(from, to) - overlap),
                 QPointF(box.right() + 1, std::max(from, to)));
    painter->fillRect(slice, MapColour(map_, levels[static_cast<std::size_t>(k)]));
  }
  painter->restore();
}

ScaleBarItem::ScaleBarItem(QCustomPlot* plot, QCPAxisRect* rect, double length, QString label,
                           QFont font, double penPoints, double unitsPerPoint)
    : QCPAbstractItem(plot),
      end(createPosition(QStringLiteral("end"))),
      rect_(rect),
      length_(length),
      label_(std::move(label)),
      font_(std::move(font)),
      penPoints_(penPoints),
      unitsPerPoint_(unitsPerPoint) {
  setSelectable(false);
  setClipAxisRect(rect);
  setClipToAxisRect(true);
  end->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
}

void ScaleBarItem::draw(QCPPainter* painter) {
  QCPAxis* x = rect_->axis(QCPAxis::atBottom);
  const QPointF right = end->pixelPosition();
  const QPointF left(x->coordToPixel(end->coords().x() - length_), right.y());
  const double a = std::min(left.x(), right.x()), b = std::max(left.x(), right.x());
  const QFontMetricsF metrics(font_);
  const double pad = 1.5 * unitsPerPoint_;
  const double thick = penPoints_ * unitsPerPoint_;
  const double textWidth = metrics.horizontalAdvance(label_);
  const double boxWidth = std::max(b - a, textWidth) + 2 * pad;
  // The box keeps inside the image's rect, however narrow a panel is.
  const QRect inside = rect_->rect();
  const double centre = (a + b) / 2;
  const double shift = std::min(0.0, inside.right() - pad - (centre + boxWidth / 2));
  const QRectF box(centre - boxWidth / 2 + shift,
                   right.y() - thick / 2 - pad - metrics.height() - pad, boxWidth,
                   metrics.height() + thick + 3 * pad);
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(255, 255, 255, 220));
  painter->drawRect(box);
  painter->fillRect(QRectF(a + shift, right.y() - thick / 2, b - a, thick), Qt::black);
  painter->setFont(font_);
  painter->setPen(Qt::black);
  painter->drawText(QRectF(box.left(), box.top() + pad, box.width(), metrics.height()),
                    Qt::AlignCenter, label_);
  painter->restore();
}

double RoundLength(double most) {
  if (!(most > 0) || !std::isfinite(most)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double step : {5.0, 2.0, 1.0})
    if (step * power <= most * (1 + 1e-12)) return step * power;
  return power;
}

QString LengthText(double micrometres) {
  if (micrometres >= 1000)
    return QString::fromStdString(GeneralText(micrometres / 1000, 6)) + QStringLiteral(" mm");
  return QString::fromStdString(GeneralText(micrometres, 6)) + QStringLiteral(" \u00B5m");
}

}  // namespace vantor
