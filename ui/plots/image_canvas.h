// The image of the Images tab as the user points at it: held over a pixel it
// says which (hovered), a click on one picks it (clicked), a drag draws a
// region: a rectangle, snapped out to the edges of the pixels it touches, or
// with Shift held (or the free-hand tool chosen) the outline the pointer
// traces. The drawn regions' outlines stay on the image. Coordinates are the
// pixels' own (a pixel's centre is its stored x, y).
#pragma once

#include <QPoint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/compute/regions.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

class ImageCanvas : public FigurePlot {
 public:
  explicit ImageCanvas(QWidget* parent = nullptr);

  struct Pixel {
    int x = 0, y = 0;
  };
  // The pixel under `pos` (widget coordinates) within the image's ranges.
  std::optional<Pixel> pixelAt(QPoint pos) const;

  void setFreehand(bool freehand) { freehand_ = freehand; }
  std::function<void(std::optional<Pixel>)> hovered;
  std::function<void(Pixel)> clicked;
  std::function<void(Region)> drawn;  // unnamed; the shape and its points

  // Outlines drawn over the image (after each new image): the regions' own.
  void setOutlines(const std::vector<Region>& regions);

  // A drag shorter than this many screen pixels is a click.
  static constexpr int kClickReach = 4;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  RegionPoint coordsAt(QPoint pos) const;
  void showTrace();
  bool freehand_ = false;
  bool dragging_ = false;
  bool tracing_ = false;  // this drag draws free-hand
  QPoint pressedAt_;
  std::vector<RegionPoint> trace_;
  QCPCurve* band_ = nullptr;  // the shape being drawn
  std::vector<QCPCurve*> outlines_;
};

// The rectangle of pixel edges around the pixels a drag from `a` to `b` touches.
Region SnappedRectangle(RegionPoint a, RegionPoint b);

}  // namespace vantor
