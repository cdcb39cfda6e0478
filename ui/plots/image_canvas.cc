#include "ui/plots/image_canvas.h"

#include <QMouseEvent>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace vantor {

namespace {

double ScreenUnitsPerPoint() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

QCPCurve* OutlineCurve(FigurePlot& plot, const std::vector<RegionPoint>& points, QPen pen) {
  auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
  QVector<double> x, y;
  for (const RegionPoint& p : points)
    x.push_back(p.x), y.push_back(p.y);
  if (!points.empty()) x.push_back(points.front().x), y.push_back(points.front().y);
  QVector<double> t(x.size());
  for (int i = 0; i < t.size(); ++i)
    t[i] = i;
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

ImageCanvas::ImageCanvas(QWidget* parent) : FigurePlot(FigureStyle(ScreenUnitsPerPoint()), parent) {
  setMouseTracking(true);
  setMinimumSize(240, 180);
}

RegionPoint ImageCanvas::coordsAt(QPoint pos) const {
  return {xAxis->pixelToCoord(pos.x()), yAxis->pixelToCoord(pos.y())};
}

std::optional<ImageCanvas::Pixel> ImageCanvas::pixelAt(QPoint pos) const {
  if (!axisRect()->rect().contains(pos)) return std::nullopt;
  const RegionPoint c = coordsAt(pos);
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
  return Pixel{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y))};
}

void ImageCanvas::setOutlines(const std::vector<Region>& regions) {
  for (QCPCurve* curve : outlines_)
    if (hasPlottable(curve)) removePlottable(curve);
  outlines_.clear();
  for (const Region& region : regions)
    outlines_.push_back(OutlineCurve(*this, RegionOutline(region), style().pen(Qt::black, 1.0)));
  replot();
}

void ImageCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !axisRect()->rect().contains(event->pos())) {
    FigurePlot::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  tracing_ = freehand_ || (event->modifiers() & Qt::ShiftModifier);
  pressedAt_ = event->pos();
  trace_ = {coordsAt(event->pos())};
  event->accept();
}

void ImageCanvas::showTrace() {
  if (band_ && hasPlottable(band_)) removePlottable(band_);
  const std::vector<RegionPoint> shape =
      tracing_ ? trace_ : RegionOutline(SnappedRectangle(trace_.front(), trace_.back()));
  band_ = OutlineCurve(*this, shape, QPen(QColor(0, 114, 178), 1, Qt::DashLine));
  replot(QCustomPlot::rpQueuedReplot);
}

void ImageCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    if (hovered) hovered(pixelAt(event->pos()));
    FigurePlot::mouseMoveEvent(event);
    return;
  }
  const RegionPoint p = coordsAt(event->pos());
  if (tracing_)
    trace_.push_back(p);
  else
    trace_.resize(1), trace_.push_back(p);
  showTrace();
  event->accept();
}

void ImageCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    FigurePlot::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  if (band_ && hasPlottable(band_)) removePlottable(band_);
  band_ = nullptr;
  const QPoint moved = event->pos() - pressedAt_;
  if (moved.manhattanLength() < kClickReach) {
    replot();
    if (const std::optional<Pixel> pixel = pixelAt(pressedAt_); pixel && clicked) clicked(*pixel);
    return;
  }
  Region region;
  if (tracing_) {
    trace_.push_back(coordsAt(event->pos()));
    region = {std::string(), RegionShape::Polygon, trace_};
  } else {
    region = SnappedRectangle(trace_.front(), coordsAt(event->pos()));
  }
  replot();
  // A trace too thin to hold any area draws nothing.
  if (region.shape == RegionShape::Polygon && region.points.size() < 3) return;
  if (drawn) drawn(std::move(region));
  event->accept();
}

void ImageCanvas::leaveEvent(QEvent* event) {
  if (hovered) hovered(std::nullopt);
  FigurePlot::leaveEvent(event);
}

}  // namespace vantor
