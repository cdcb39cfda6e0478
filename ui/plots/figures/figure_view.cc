#include "ui/plots/figures/figure_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

double ScreenUnitsPerPoint() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return dpi / 72.0;
}

// Within this many pixels of a point, the pointer is on it.
constexpr double kHoverReach = 6.0;

}  // namespace

FigureView::FigureView(QWidget* parent) : FigurePlot(FigureStyle(ScreenUnitsPerPoint()), parent) {
  setInteractions(QCP::iRangeZoom);
  setSelectionRectMode(QCP::srmZoom);
  selectionRect()->setPen(QPen(QColor(0, 114, 178), 1, Qt::DashLine));
  selectionRect()->setBrush(QColor(0, 114, 178, 30));
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(240, 180);
}

void FigureView::showFigure(const PcaResult& result, const FigureChoice& choice) {
  FigureChoice shown = choice;
  shown.range.reset();
  DrawFigure(*this, result, shown);
  replot();
}

std::optional<FigureRange> FigureView::shownRange() const {
  if (!zoomed()) return std::nullopt;
  return FigureRange{xAxis->range().lower, xAxis->range().upper, yAxis->range().lower,
                     yAxis->range().upper};
}

void FigureView::resetView() {
  restoreHomeRanges();
  replot();
}

QString FigureView::toolTipAt(QPoint pos) const {
  return tipAt(QPointF(pos), kHoverReach);
}

void FigureView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = event->pos();
    event->accept();
    return;
  }
  if (event->button() == Qt::RightButton) {
    resetView();
    event->accept();
    return;
  }
  FigurePlot::mousePressEvent(event);
}

void FigureView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint delta = event->pos() - panFrom_;
    panFrom_ = event->pos();
    panBy(-delta.x(), -delta.y());
    event->accept();
    return;
  }
  FigurePlot::mouseMoveEvent(event);
  if (event->buttons() == Qt::NoButton) {
    const QString tip = toolTipAt(event->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(event->globalPosition().toPoint(), tip, this);
  }
}

void FigureView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && panning_) {
    panning_ = false;
    event->accept();
    return;
  }
  FigurePlot::mouseReleaseEvent(event);
}

void FigureView::wheelEvent(QWheelEvent* event) {
  setZoomed(true);
  FigurePlot::wheelEvent(event);
}

void FigureView::keyPressEvent(QKeyEvent* event) {
  const double stepX = axisRect()->width() / 10.0;
  const double stepY = axisRect()->height() / 10.0;
  switch (event->key()) {
    case Qt::Key_Left:
      panBy(-stepX, 0);
      break;
    case Qt::Key_Right:
      panBy(stepX, 0);
      break;
    case Qt::Key_Up:
      panBy(0, -stepY);
      break;
    case Qt::Key_Down:
      panBy(0, stepY);
      break;
    case Qt::Key_Home:
      resetView();
      break;
    default:
      FigurePlot::keyPressEvent(event);
      return;
  }
  event->accept();
}

void FigureView::processRectZoom(QRect rect, QMouseEvent* event) {
  setZoomed(true);
  FigurePlot::processRectZoom(rect, event);
}

void FigureView::panBy(double dxPixels, double dyPixels) {
  setZoomed(true);
  // In pixels on screen: a pan moves the data under the pointer with it.
  for (QCPAxis* axis : {xAxis, yAxis, yAxis2}) {
    const bool across = axis->orientation() == Qt::Horizontal;
    const double d = across ? dxPixels : dyPixels;
    if (d == 0) continue;
    const double from = across ? axisRect()->center().x() : axisRect()->center().y();
    const double shift = axis->pixelToCoord(from + d) - axis->pixelToCoord(from);
    axis->moveRange(shift);
  }
  replot();
}

}  // namespace vantor
