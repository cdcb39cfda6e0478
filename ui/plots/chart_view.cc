/*
 * Turns mouse, wheel and key events into zooms and pans of the chart, and shows the tip of the
 * point under the mouse. The middle button's press starts a pan, each move scrolls by the distance
 * since the last one handled, and the release ends it. Keys and drags share one panning helper, so
 * both can be undone by the reset. Events that are not used here go on to QChartView, which does
 * the rubber-band zoom.
 */
#include "ui/plots/chart_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QXYSeries>
#include <cmath>

namespace vantor {

namespace {
// How near the mouse must be to a point's centre, in pixels.
constexpr double kHoverReach = 7.0;

// Qt's scroll does not record the ranges a reset returns to, nor count as a
// zoom; a zoom into the whole plot area does both and changes no range, so a
// pan can be undone and an export knows to follow it.
void Pan(QChart* chart, double dx, double dy) {
  if (!chart->isZoomed()) chart->zoomIn(chart->plotArea());
  chart->scroll(dx, dy);
}

}  // namespace

ExploreChartView::ExploreChartView(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  setMinimumSize(360, 260);
  setRubberBand(QChartView::RectangleRubberBand);
  // Without tracking, moves arrive only while a button is held, and hovering would show no tips.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

QString ExploreChartView::toolTipAt(QPoint viewPos) const {
  QChart* c = chart();
  if (c == nullptr) return {};
  // From viewport to scene to chart coordinates, the system in which plotArea() and
  // mapToPosition() answer.
  const QPointF at = c->mapFromScene(mapToScene(viewPos));
  if (!c->plotArea().contains(at)) return {};
  QString best;
  double nearest = kHoverReach;
  for (QAbstractSeries* s : c->series()) {
    auto* series = qobject_cast<QXYSeries*>(s);
    if (!series || !series->isVisible()) continue;
    const QStringList tips = series->property(kPointTipsProperty).toStringList();
    // Stops at the shorter of points and tips, so a series without the property, whose list is
    // empty, offers none.
    for (int i = 0; i < series->count() && i < tips.size(); ++i) {
      const QPointF p = c->mapToPosition(series->at(i), series);
      const double distance = std::hypot(p.x() - at.x(), p.y() - at.y());
      // `nearest` starts at the reach and shrinks: with points 5 and 3 pixels away, the second
      // replaces the first. On equal distances the later point wins.
      if (distance <= nearest) {
        nearest = distance;
        best = tips[i];
      }
    }
  }
  return best;
}

void ExploreChartView::resetView() {
  if (chart()) chart()->zoomReset();
}

void ExploreChartView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_ && chart()) {
    const QPoint delta = event->position().toPoint() - panFrom_;
    panFrom_ = event->position().toPoint();
    // The visible range moves against the drag, so the points follow the pointer: 10 pixels to the
    // right scrolls by -10. The vertical sign stays, because widget y grows downwards and scroll's
    // dy upwards.
    Pan(chart(), -delta.x(), delta.y());
    event->accept();
    return;
  }
  const QString tip = toolTipAt(event->position().toPoint());
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(mapToGlobal(event->position().toPoint()), tip, this);
  }
  QChartView::mouseMoveEvent(event);
}

void ExploreChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = event->position().toPoint();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void ExploreChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && panning_) {
    panning_ = false;
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void ExploreChartView::wheelEvent(QWheelEvent* event) {
  if (chart() && event->angleDelta().y() != 0) {
    // The factors are reciprocal (1.25 x 0.8 = 1), so a step in and a step out cancel. Only the
    // sign of the delta counts, not its size.
    chart()->zoom(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    event->accept();
    return;
  }
  QChartView::wheelEvent(event);
}

void ExploreChartView::keyPressEvent(QKeyEvent* event) {
  QChart* c = chart();
  if (c == nullptr) return QChartView::keyPressEvent(event);
  // A tenth of the plot in pixels, not in axis units, so a key press moves the picture equally far
  // at every zoom.
  const double stepX = c->plotArea().width() / 10, stepY = c->plotArea().height() / 10;
  switch (event->key()) {
    case Qt::Key_Left:
      Pan(c, -stepX, 0);
      break;
    case Qt::Key_Right:
      Pan(c, stepX, 0);
      break;
    case Qt::Key_Up:
      Pan(c, 0, stepY);
      break;
    case Qt::Key_Down:
      Pan(c, 0, -stepY);
      break;
    case Qt::Key_Home:
      resetView();
      break;
    default:
      // Returns before the accept() below, so that the base class decides about keys not handled
      // here.
      return QChartView::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace vantor
