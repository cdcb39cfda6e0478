// Reading a figure back through QCustomPlot's own objects, whatever plottables
// or items a kind chose to draw it with: the points in the plane of the bottom
// and left axes (graphs, curves, bars and the ends of line items), the vertical
// and horizontal lines, the texts (legend, titles, notes, axis titles, text
// items) and the tick labels. So the tests of the window and the exports hold
// for any correct kind, and fail only where a figure shows the wrong thing.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qcustomplot.h"

namespace vantor::probe {

struct PlotPoint {
  double x = 0, y = 0;
  const QCPAbstractPlottable* plottable = nullptr;  // null for a line item's end
};

// Whether a plottable lies in the plane of the bottom and left axes, either
// way round; the right and top axes hold other quantities.
inline bool InPlane(QCustomPlot& plot, const QCPAxis* key, const QCPAxis* value) {
  return (key == plot.xAxis && value == plot.yAxis) || (key == plot.yAxis && value == plot.xAxis);
}

// (key, value) as (x, y) of the plot's xAxis and yAxis.
template <typename Container>
void AddData(QCustomPlot& plot, const QCPAbstractPlottable* p, const Container& data,
             std::vector<PlotPoint>& out) {
  const bool swapped = p->keyAxis() == plot.yAxis;
  for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
    const double key = it->mainKey(), value = it->mainValue();
    if (!std::isfinite(key) || !std::isfinite(value)) continue;
    out.push_back(swapped ? PlotPoint{value, key, p} : PlotPoint{key, value, p});
  }
}

inline bool XOnPlane(QCustomPlot& plot, const QCPItemPosition* pos) {
  return pos->typeX() == QCPItemPosition::ptPlotCoords && pos->keyAxis() == plot.xAxis;
}
inline bool YOnPlane(QCustomPlot& plot, const QCPItemPosition* pos) {
  return pos->typeY() == QCPItemPosition::ptPlotCoords && pos->valueAxis() == plot.yAxis;
}

// Every point of the plane: the data of graphs, curves and bars, and both
// ends of line items (arrows, limit segments).
inline std::vector<PlotPoint> PlanePoints(QCustomPlot& plot) {
  std::vector<PlotPoint> out;
  for (int i = 0; i < plot.plottableCount(); ++i) {
    QCPAbstractPlottable* p = plot.plottable(i);
    if (!p->visible() || !InPlane(plot, p->keyAxis(), p->valueAxis())) continue;
    if (auto* g = qobject_cast<QCPGraph*>(p)) AddData(plot, p, *g->data(), out);
    if (auto* c = qobject_cast<QCPCurve*>(p)) AddData(plot, p, *c->data(), out);
    if (auto* b = qobject_cast<QCPBars*>(p)) AddData(plot, p, *b->data(), out);
  }
  for (int i = 0; i < plot.itemCount(); ++i) {
    auto* line = qobject_cast<QCPItemLine*>(plot.item(i));
    if (!line || !line->visible()) continue;
    for (const QCPItemPosition* end : {line->start, line->end})
      if (XOnPlane(plot, end) && YOnPlane(plot, end))
        out.push_back({end->coords().x(), end->coords().y(), nullptr});
  }
  return out;
}

inline bool Near(double a, double b, double tolerance) {
  return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
}

// How many of the points stand at (x, y).
inline int CountAt(const std::vector<PlotPoint>& points, double x, double y,
                   double tolerance = 1e-9) {
  return static_cast<int>(std::count_if(points.begin(), points.end(), [&](const PlotPoint& p) {
    return Near(p.x, x, tolerance) && Near(p.y, y, tolerance);
  }));
}

// The points of one plottable, e.g. the graph a legend entry names.
inline std::vector<QPointF> PointsOf(QCustomPlot& plot, const QCPAbstractPlottable* p) {
  std::vector<QPointF> out;
  for (const PlotPoint& q : PlanePoints(plot))
    if (q.plottable == p) out.emplace_back(q.x, q.y);
  return out;
}

// Where the lines across the plane stand: for Qt::Vertical the x of each
// upright line, for Qt::Horizontal the y of each level one; drawn as items
// (straight lines, line items) or as a plottable of two or more points on one
// x or one y.
inline std::vector<double> LinesAt(QCustomPlot& plot, Qt::Orientation orientation) {
  const bool vertical = orientation == Qt::Vertical;
  std::vector<double> out;
  // A line item runs across when its ends share the one coordinate and differ
  // in the other, or hold the other in the axis rect's own terms.
  auto itemLine = [&](const QCPItemPosition* a, const QCPItemPosition* b) {
    const bool x = XOnPlane(plot, a) && XOnPlane(plot, b);
    const bool y = YOnPlane(plot, a) && YOnPlane(plot, b);
    const QPointF pa = a->coords(), pb = b->coords();
    if (vertical && x && pa.x() == pb.x() && (!y || pa.y() != pb.y())) out.push_back(pa.x());
    if (!vertical && y && pa.y() == pb.y() && (!x || pa.x() != pb.x())) out.push_back(pa.y());
  };
  for (int i = 0; i < plot.itemCount(); ++i) {
    QCPAbstractItem* item = plot.item(i);
    if (!item->visible()) continue;
    if (auto* s = qobject_cast<QCPItemStraightLine*>(item)) itemLine(s->point1, s->point2);
    if (auto* l = qobject_cast<QCPItemLine*>(item)) itemLine(l->start, l->end);
  }
  for (int i = 0; i < plot.plottableCount(); ++i) {
    QCPAbstractPlottable* p = plot.plottable(i);
    if (!p->visible() || qobject_cast<QCPBars*>(p)) continue;
    const std::vector<QPointF> points = PointsOf(plot, p);
    if (points.size() < 2) continue;
    const double first = vertical ? points[0].x() : points[0].y();
    const bool straight = std::all_of(points.begin(), points.end(), [&](const QPointF& q) {
      return (vertical ? q.x() : q.y()) == first;
    });
    if (straight) out.push_back(first);
  }
  return out;
}

inline bool HasLineAt(QCustomPlot& plot, Qt::Orientation orientation, double at,
                      double tolerance = 1e-9) {
  const std::vector<double> lines = LinesAt(plot, orientation);
  return std::any_of(lines.begin(), lines.end(), [&](double u) { return Near(u, at, tolerance); });
}

// The legend's entries in their order; none when it is hidden.
inline QStringList LegendTexts(QCustomPlot& plot) {
  QStringList out;
  if (!plot.legend || !plot.legend->visible()) return out;
  for (int i = 0; i < plot.legend->itemCount(); ++i) {
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
      out << item->plottable()->name();
  }
  return out;
}

inline QCPAbstractPlottable* LegendPlottable(QCustomPlot& plot, const QString& name) {
  if (!plot.legend) return nullptr;
  for (int i = 0; i < plot.legend->itemCount(); ++i) {
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
      if (item->plottable()->name() == name) return item->plottable();
  }
  return nullptr;
}

inline QStringList PlottableNames(QCustomPlot& plot) {
  QStringList out;
  for (int i = 0; i < plot.plottableCount(); ++i)
    out << plot.plottable(i)->name();
  return out;
}

inline std::vector<QCPAxis*> ShownAxes(QCustomPlot& plot) {
  std::vector<QCPAxis*> out;
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis, plot.xAxis2, plot.yAxis2})
    if (axis && axis->visible()) out.push_back(axis);
  return out;
}

// Every text the figure writes but its tick labels: legend entries, the rows
// above and below the plot (title, legend title, notes), axis titles and text
// items (point labels, messages).
inline QStringList FigureTexts(QCustomPlot& plot) {
  QStringList out = LegendTexts(plot);
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true)) {
    auto* text = qobject_cast<QCPTextElement*>(element);
    if (text && text->visible() && !text->text().isEmpty()) out << text->text();
  }
  for (QCPAxis* axis : ShownAxes(plot))
    if (!axis->label().isEmpty()) out << axis->label();
  for (int i = 0; i < plot.itemCount(); ++i) {
    auto* text = qobject_cast<QCPItemText*>(plot.item(i));
    if (text && text->visible() && !text->text().isEmpty()) out << text->text();
  }
  return out;
}

// A text broken into lines (a note under a narrow figure) reads as one line.
inline bool AnyTextContains(QCustomPlot& plot, const QString& part) {
  const QStringList texts = FigureTexts(plot);
  return std::any_of(texts.begin(), texts.end(), [&](QString t) {
    return t.replace(QLatin1Char('\n'), QLatin1Char(' ')).contains(part);
  });
}

// The tick labels of the shown axes at the last layout.
inline QStringList TickLabels(QCustomPlot& plot) {
  QStringList out;
  for (QCPAxis* axis : ShownAxes(plot)) {
    if (!axis->tickLabels()) continue;
    for (const QString& label : axis->tickVectorLabels())
      out << label;
  }
  return out;
}

inline QPointF PixelOf(QCustomPlot& plot, double x, double y) {
  return {plot.xAxis->coordToPixel(x), plot.yAxis->coordToPixel(y)};
}

// Whether two boxes share more than their edges.
inline bool Overlap(const QRectF& a, const QRectF& b) {
  const QRectF common = a.intersected(b);
  return common.width() > 1e-9 && common.height() > 1e-9;
}

inline double DistanceToBox(QPointF p, const QRectF& box) {
  const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
  const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
  return std::hypot(dx, dy);
}

}  // namespace vantor::probe
