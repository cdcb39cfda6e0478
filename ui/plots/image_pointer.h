// Pointing at an image figure (figures/image_figure.cc) on screen, through an
// event filter on its view: held over a pixel the pointer says which
// (hovered), a click picks one (clicked), a left drag draws a region: a
// rectangle, snapped out to the edges of the pixels it touches, or with Shift
// held (or the free-hand tool chosen) the outline the pointer traces. The
// view's other gestures stay its own (the wheel zooms, the middle button
// pans, the right button resets). Coordinates are the pixels' own (a pixel's
// centre is its stored x, y), in whichever panel of the image the pointer is
// (the two of a split image show the same pixels).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/compute/regions.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

class ImagePointer : public QObject {
 public:
  explicit ImagePointer(FigurePlot* plot);

  struct Pixel {
    int x = 0, y = 0;
  };
  // The pixel under `pos` (the view's coordinates), inside one of the image's panels.
  std::optional<Pixel> pixelAt(QPoint pos) const;
  // The view's position of the point x, y of the image's first panel.
  QPoint positionOf(double x, double y) const;

  void setFreehand(bool freehand) { freehand_ = freehand; }
  std::function<void(std::optional<Pixel>)> hovered;
  std::function<void(Pixel)> clicked;
  std::function<void(Region)> drawn;  // unnamed: the shape and its points

  // The regions' outlines over the image; drawn again after each new figure.
  void setOutlines(const std::vector<Region>& regions);

  // A drag shorter than this many screen pixels is a click.
  static constexpr int kClickReach = 4;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCPAxisRect* panelAt(QPoint pos) const;
  static RegionPoint CoordsIn(const QCPAxisRect* panel, QPoint pos);
  void showTrace();
  void finish(QPoint pos);
  FigurePlot* plot_;
  bool freehand_ = false;
  bool dragging_ = false;
  bool tracing_ = false;  // this drag traces an outline
  QPoint pressedAt_;
  QPointer<QCPAxisRect> panel_;  // where the drag began
  std::vector<RegionPoint> trace_;
  // Guarded: a new figure deletes them with its plottables, and a new
  // plottable may take a deleted one's address.
  QPointer<QCPCurve> band_;  // the shape being drawn
  std::vector<QPointer<QCPCurve>> outlines_;
};

// The rectangle of pixel edges around the pixels a drag from `a` to `b` touches.
Region SnappedRectangle(RegionPoint a, RegionPoint b);

}  // namespace vantor
