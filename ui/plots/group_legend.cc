/*
 * Draws a legend from child items of the chart, one marker and one text for each scatter series
 * found at construction; colours, shapes and names are copied then. Placement arranges them in
 * columns at the right edge and sets the chart's right margin to make room. It runs again when the
 * font, the chart's geometry or the plot area changes. Since setting the margin can itself trigger
 * those signals, a flag turns nested calls away.
 */
#include "ui/plots/group_legend.h"

#include <QFontMetricsF>
#include <QLegend>
#include <QPainterPath>
#include <QPen>
#include <QScatterSeries>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

// The outline of a marker of `shape`, `size` across, centred on the origin.
QPainterPath MarkerPath(QScatterSeries::MarkerShape shape, double size) {
  QPainterPath path;
  const double r = size / 2;
  // Spreads the corners evenly, the first at the top (-90 degrees, y pointing down). A positive
  // `inner` doubles the points and pulls every second one in: a star of size 10 has ten points,
  // alternately 5 and 2.25 from the centre.
  auto polygon = [&](int corners, double inner) {
    QPolygonF points;
    const int steps = inner > 0 ? corners * 2 : corners;
    for (int i = 0; i < steps; ++i) {
      const double radius = inner > 0 && i % 2 ? r * inner : r;
      const double angle = -M_PI / 2 + 2 * M_PI * i / steps;
      points << QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    path.addPolygon(points);
    path.closeSubpath();
  };
  switch (shape) {
    case QScatterSeries::MarkerShapeRectangle:
      path.addRect(-r * 0.85, -r * 0.85, r * 1.7, r * 1.7);
      break;
    case QScatterSeries::MarkerShapeTriangle:
      polygon(3, 0);
      break;
    case QScatterSeries::MarkerShapeRotatedRectangle:
      polygon(4, 0);
      break;
    case QScatterSeries::MarkerShapeStar:
      polygon(5, 0.45);
      break;
    case QScatterSeries::MarkerShapePentagon:
      polygon(5, 0);
      break;
    default:
      path.addEllipse(QPointF(0, 0), r, r);
  }
  return path;
}

}  // namespace

GroupLegend::GroupLegend(QChart* chart) : QObject(chart), chart_(chart), font_(chart->font()) {
  setObjectName(QStringLiteral("groupLegend"));
  chart->legend()->setVisible(false);
  for (QAbstractSeries* s : chart->series()) {
    auto* series = qobject_cast<QScatterSeries*>(s);
    if (!series) continue;
    auto* marker = new QGraphicsPathItem(chart);
    marker->setBrush(series->color());
    marker->setPen(QPen(series->borderColor(), 0.8));
    // Kept with the item so that place() can rebuild the outline at a new font size without going
    // back to the series.
    marker->setData(0, static_cast<int>(series->markerShape()));
    auto* text = new QGraphicsSimpleTextItem(series->name(), chart);
    entries_.push_back({marker, text});
  }
  connect(chart, &QGraphicsWidget::geometryChanged, this, &GroupLegend::place);
  connect(chart, &QChart::plotAreaChanged, this, &GroupLegend::place);
  // Also makes the first placement, now that all entries exist.
  setFont(font_);
}

void GroupLegend::setFont(const QFont& font) {
  font_ = font;
  for (Entry& e : entries_)
    e.text->setFont(font);
  place();
}

QRectF GroupLegend::entryRect(int i) const {
  const Entry& e = entries_[static_cast<size_t>(i)];
  // Scene rectangles less the chart's scene position give the chart's own coordinates.
  return e.marker->sceneBoundingRect()
      .united(e.text->sceneBoundingRect())
      .translated(-chart_->scenePos());
}

void GroupLegend::place() {
  // The flag is set while margins change below; without it the chart's signals would re-enter the
  // layout halfway.
  if (placing_ || entries_.empty()) return;
  placing_ = true;
  const QFontMetricsF metrics(font_);
  const double line = metrics.height() * 1.25, size = metrics.height() * 0.75;
  double textWidth = 0;
  for (const Entry& e : entries_)
    textWidth = std::max(textWidth, e.text->boundingRect().width());
  const QMarginsF margins = chart_->margins();
  const QSizeF area = chart_->size();
  // At least one line, however small the chart, so that the row count below stays positive.
  const double height = std::max(line, area.height() - margins.top() - margins.bottom());
  const int n = count();
  // Both divisions round up. With 25 entries and room for 10 lines this makes 3 columns, then 9
  // rows, so the columns hold 9, 9 and 7 rather than 10, 10 and 5.
  const int columns = (n + std::max(1, int(height / line)) - 1) / std::max(1, int(height / line));
  const int rows = (n + columns - 1) / columns;
  const double columnWidth = size + 4 + textWidth + 8;
  const double width = columns * columnWidth;
  // The plot gives way to the legend; the chart lays out again and calls back.
  const int right = static_cast<int>(std::ceil(width)) + 8;
  // Set only when it differs, so a repeated placement with the same width does not start another
  // layout of the chart.
  if (chart_->margins().right() != right) {
    QMargins wider = chart_->margins();
    wider.setRight(right);
    chart_->setMargins(wider);
  }
  // The columns end 2 pixels from the chart's edge; the margin is at least 8 wider than they are,
  // which leaves 6 or more between plot and legend.
  const double left = area.width() - width - 2;
  const double top = margins.top() + std::max(0.0, (height - rows * line) / 2);
  for (int i = 0; i < n; ++i) {
    const Entry& e = entries_[static_cast<size_t>(i)];
    // Filled column by column: with 9 rows, entry 10 stands in column 1, row 1, both counted from
    // 0.
    const double x = left + (i / rows) * columnWidth, y = top + (i % rows) * line;
    e.marker->setPath(
        MarkerPath(static_cast<QScatterSeries::MarkerShape>(e.marker->data(0).toInt()), size));
    // The outline is centred on its origin, so this is the marker's centre, whereas the text is
    // placed by its top left corner.
    e.marker->setPos(x + size / 2, y + line / 2);
    e.text->setPos(x + size + 4, y + (line - e.text->boundingRect().height()) / 2);
  }
  placing_ = false;
}

}  // namespace vantor
