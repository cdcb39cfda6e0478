#include "ui/plots/image_pointer.h"

#include <QMouseEvent>
#include <cmath>

namespace vantor {

namespace {

QCPCurve* OutlineCurve(QCPAxisRect* panel, const std::vector<RegionPoint>& points, QPen pen) {
  auto* curve = new QCPCurve(panel->axis(QCPAxis::atBottom), panel->axis(QCPAxis::atLeft));
  QVector<double> t, x, y;
  for (const RegionPoint& p : points)
    x.push_back(p.x), y.push_back(p.y);
  if (!points.empty()) x.push_back(points.front().x), y.push_back(points.front().y);
  for (int i = 0; i < x.size(); ++i)
    t.push_back(i);
  curve->setData(t, x, y);
  curve->setPen(pen);
  curve->setBrush(Qt::NoBrush);
  curve->removeFromLegend();
  curve->setSelectable(QCP::stNone);
  return curve;
}

}  // namespace

Region SnappedRectangle(RegionPoint a, RegionPoint b) {
  const double xLow = std::floor(std::min(a.x, b.x) + 0.5) - 0.5;
  const double xHigh = std::ceil(std::max(a.x, b.x) - 0.5) + 0.5;
  const double yLow = std::floor(std::min(a.y, b.y) + 0.5) - 0.5;
  const double yHigh = std::ceil(std::max(a.y, b.y) - 0.5) + 0.5;
  return {std::string(), RegionShape::Rectangle, {{xLow, yLow}, {xHigh, yHigh}}};
}

ImagePointer::ImagePointer(FigurePlot* plot) : QObject(plot), plot_(plot) {
  plot->setMouseTracking(true);
  plot->installEventFilter(this);
}

QCPAxisRect* ImagePointer::panelAt(QPoint pos) const {
  for (QCPAxisRect* panel : plot_->imageRects())
    if (panel->rect().contains(pos)) return panel;
  return nullptr;
}

RegionPoint ImagePointer::CoordsIn(const QCPAxisRect* panel, QPoint pos) {
  return {panel->axis(QCPAxis::atBottom)->pixelToCoord(pos.x()),
          panel->axis(QCPAxis::atLeft)->pixelToCoord(pos.y())};
}

QPoint ImagePointer::positionOf(double x, double y) const {
  return QPoint(static_cast<int>(std::lround(plot_->xAxis->coordToPixel(x))),
                static_cast<int>(std::lround(plot_->yAxis->coordToPixel(y))));
}

std::optional<ImagePointer::Pixel> ImagePointer::pixelAt(QPoint pos) const {
  const QCPAxisRect* panel = panelAt(pos);
  if (!panel) return std::nullopt;
  const RegionPoint c = CoordsIn(panel, pos);
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
  return Pixel{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))};
}

void ImagePointer::setOutlines(const std::vector<Region>& regions) {
  // Nothing drawn before or now: the figure stands as it was drawn.
  if (outlines_.empty() && regions.empty()) return;
  for (const QPointer<QCPCurve>& curve : outlines_)
    if (curve) plot_->removePlottable(curve);
  outlines_.clear();
  for (QCPAxisRect* panel : plot_->imageRects())
    for (const Region& region : regions)
      outlines_.push_back(
          OutlineCurve(panel, RegionOutline(region), plot_->style().pen(Qt::black, 1.0)));
  plot_->replot();
}

void ImagePointer::showTrace() {
  if (band_) plot_->removePlottable(band_);
  const std::vector<RegionPoint> shape =
      tracing_ ? trace_ : RegionOutline(SnappedRectangle(trace_.front(), trace_.back()));
  if (panel_) band_ = OutlineCurve(panel_, shape, QPen(QColor(0, 114, 178), 1, Qt::DashLine));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void ImagePointer::finish(QPoint pos) {
  dragging_ = false;
  if (band_) plot_->removePlottable(band_);
  band_ = nullptr;
  plot_->replot();
  if ((pos - pressedAt_).manhattanLength() < kClickReach) {
    if (const std::optional<Pixel> pixel = pixelAt(pressedAt_); pixel && clicked) clicked(*pixel);
    return;
  }
  if (!panel_) return;
  Region region;
  if (tracing_) {
    trace_.push_back(CoordsIn(panel_, pos));
    // A trace too short to hold any area draws nothing.
    if (trace_.size() < 3) return;
    region = {std::string(), RegionShape::Polygon, trace_};
  } else {
    region = SnappedRectangle(trace_.front(), CoordsIn(panel_, pos));
  }
  if (drawn) drawn(std::move(region));
}

bool ImagePointer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plot_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !pixelAt(mouse->pos())) return false;
      dragging_ = true;
      tracing_ = freehand_ || (mouse->modifiers() & Qt::ShiftModifier);
      pressedAt_ = mouse->pos();
      panel_ = panelAt(mouse->pos());
      trace_ = {CoordsIn(panel_, mouse->pos())};
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_) {
        if (hovered) hovered(pixelAt(mouse->pos()));
        return false;  // the view's own hover tips still answer
      }
      if (!panel_) return true;
      const RegionPoint p = CoordsIn(panel_, mouse->pos());
      if (!tracing_) trace_.resize(1);
      trace_.push_back(p);
      showTrace();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
      finish(mouse->pos());
      return true;
    }
    case QEvent::Leave:
      if (hovered) hovered(std::nullopt);
      return false;
    default:
      return false;
  }
}

}  // namespace vantor
