/*
 * Gives value axes round ticks, zero lines and equal scales by attaching handlers to chart and
 * axis signals. Each function sets things up once and then lets its handler repeat the work on
 * every change, so callers need not call again. The handlers have the chart or axis as their
 * context and end with it.
 */
#include "ui/plots/axis_scales.h"

#include <QGraphicsLineItem>
#include <QPen>
#include <cmath>
#include <memory>

namespace vantor {

// A span of 7 in at most 5 parts gives 7/5 = 1.4, so the power is 1; step 1 would need 7 parts,
// step 2 needs 3.5, and 2 is returned. A span that is zero, negative, NaN or infinite gives 1.
double RoundStep(double span, int parts) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(span / parts)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (span / (m * power) <= parts) return m * power;
  }
  return 10.0 * power;
}

void FollowRoundTicks(QValueAxis* axis) {
  auto apply = [axis](double low, double high) {
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(RoundStep(high - low, 5));
    axis->setLabelFormat(QStringLiteral("%g"));
  };
  apply(axis->min(), axis->max());
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, apply);
}

void AddZeroLines(QChart* chart, QValueAxis* x, QValueAxis* y) {
  QPen pen(QColor(120, 120, 120));
  pen.setWidthF(0.8);
  pen.setStyle(Qt::DashLine);
  pen.setCosmetic(true);
  auto* vertical = new QGraphicsLineItem(chart);
  auto* horizontal = new QGraphicsLineItem(chart);
  for (QGraphicsLineItem* line : {vertical, horizontal}) {
    line->setPen(pen);
    line->setZValue(2.5);  // above the grid, below the series
  }
  auto place = [chart, x, y, vertical, horizontal] {
    const QRectF area = chart->plotArea();
    // Zero on an axis from -2 to 6 over 400 pixels lies 2/8 of the way, 100 pixels from the left.
    // The vertical case counts up from the bottom, since pixel y grows downwards.
    const double px = area.left() + (0.0 - x->min()) / (x->max() - x->min()) * area.width();
    const double py = area.bottom() - (0.0 - y->min()) / (y->max() - y->min()) * area.height();
    vertical->setVisible(x->min() < 0.0 && x->max() > 0.0);
    horizontal->setVisible(y->min() < 0.0 && y->max() > 0.0);
    vertical->setLine(px, area.top(), px, area.bottom());
    horizontal->setLine(area.left(), py, area.right(), py);
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
  QObject::connect(x, &QValueAxis::rangeChanged, chart, place);
  QObject::connect(y, &QValueAxis::rangeChanged, chart, place);
  place();
}

void KeepEqualScales(QChart* chart, QValueAxis* x, QValueAxis* y, const QRectF& data) {
  // Setting a range can alter the label widths and with them the plot area, which would call the
  // handler again from within itself; the shared flag stops that.
  auto busy = std::make_shared<bool>(false);
  chart->setProperty(kEqualScalesRegion, data);
  auto apply = [chart, x, y, busy](const QRectF& area) {
    // A zoomed or panned view shows the ranges the user chose; setting them here
    // as well would fight the zoom, range for range, without end.
    if (*busy || chart->isZoomed() || !(area.width() > 0.0) || !(area.height() > 0.0)) return;
    *busy = true;
    // Read afresh each time, so changing the property changes the region kept in view.
    const QRectF data = chart->property(kEqualScalesRegion).toRectF();
    // The larger of the two lengths per pixel serves both axes.
    const double perPixel = std::max(data.width() / area.width(), data.height() / area.height());
    // A 10 by 4 region in 500 by 400 pixels needs max(0.02, 0.01) = 0.02 per pixel, so x spans 10
    // and y widens to 8.
    const QPointF centre = data.center();
    x->setRange(centre.x() - perPixel * area.width() / 2, centre.x() + perPixel * area.width() / 2);
    y->setRange(centre.y() - perPixel * area.height() / 2,
                centre.y() + perPixel * area.height() / 2);
    *busy = false;
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, apply);
  apply(chart->plotArea());
}

}  // namespace vantor
