// A QCustomPlot laid out as a figure: one axis rect, then below it the legend
// (wrapped into as many columns as the width holds, under the grouping's name
// as its title) and the notes, and above it the title when one is asked for.
// Before every drawing, on screen or into a file, the plot fits its tick count
// to the axes' lengths so that no tick label meets another nor the figure's
// edge, keeps equal scales when asked, and places the point labels afresh
// (label_layout.h), so that zooming, panning and resizing never leave labels
// on top of one another.
// Hover texts are looked up through a point index (point_index.h).
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "qcustomplot.h"
#include "ui/plots/figures/figure_style.h"
#include "ui/plots/figures/point_index.h"

namespace vantor {

// A text to write beside a point (data coordinates of the bottom and left axes).
struct FigureLabel {
  double x = 0, y = 0;
  QString text;
  double priority = 0;
};

class FigurePlot : public QCustomPlot {
  Q_OBJECT
 public:
  explicit FigurePlot(const FigureStyle& style, QWidget* parent = nullptr);

  const FigureStyle& style() const { return style_; }

  // Empties the plot for a new figure: plottables, items, legend, title, notes,
  // labels, hover texts, the right axis.
  void clearFigure();

  void setTitle(const QString& title);        // nothing when empty
  void setLegendTitle(const QString& title);  // nothing when empty
  void addNote(const QString& note);          // lines under the legend
  void setLegendShown(bool shown);

  // The points drawn (every one, for the labels to keep clear of) and the ones
  // that may carry a label.
  void setObstacles(std::vector<double> x, std::vector<double> y);
  void setLabels(std::vector<FigureLabel> labels, std::size_t maxShown);
  // Hover: the points that answer and the text of each.
  void setTips(std::vector<double> x, std::vector<double> y,
               std::function<QString(std::size_t)> text);
  // The text of the point within `reach` units of `pos` (widget coordinates),
  // nearest first; empty when there is none.
  QString tipAt(QPointF pos, double reach) const;

  // Equal scales about `region` (x lower, x upper, y lower, y upper); once
  // zoomed or panned, about the region shown. std::nullopt turns them off.
  void setEqualScales(std::optional<QCPRange> x, std::optional<QCPRange> y);
  // The ranges the figure chose for itself, which a reset returns to.
  void setHomeRanges();
  void restoreHomeRanges();
  bool zoomed() const { return zoomed_; }
  void setZoomed(bool zoomed) { zoomed_ = zoomed; }

  // Image figures. An axis rect beside the plot's own, in its row (a second
  // panel of the same width, or a colour scale of inner width `width`
  // units); the figure removes it when cleared.
  QCPAxisRect* addSideRect(int width = 0);
  // The plot's rect and the side panels keep their ranges and shrink to them,
  // centred, so that a y unit is `yPerX` times as long as an x unit: an image
  // fills its rect with the pixels' true aspect. A colour scale keeps the top
  // and bottom of the image beside it. 0 turns it off.
  void setImageAspect(double yPerX) { imageAspect_ = yPerX; }
  // Device pixels to a unit where the figure is drawn as pixels (a PNG, the
  // screen), so that an image's rect holds whole blocks of them per cell; 0
  // for a vector file, whose images the viewer scales.
  void setRasterScale(double devicePixelsPerUnit) { rasterScale_ = devicePixelsPerUnit; }
  // The height the image rects left unused at the last layout (an image wider
  // than the plot's shape), which an export takes off the figure; 0 for
  // figures of other kinds.
  int imageSpareHeight() const { return imageAspect_ > 0 ? imageSpareHeight_ : 0; }
  // The axis rects that show images, the plot's own first.
  std::vector<QCPAxisRect*> imageRects() const;

  // Lays the figure out at `size` units without drawing it (exports measure
  // the rows under the plot to find the figure's height).
  void layOutAt(QSize size);
  // The height the rows above and below the axis rect take, at the current layout.
  int rowsHeight() const;
  // The labels kept at the last layout, as boxes in units (for tests).
  std::vector<QRectF> labelBoxes() const;

 protected:
  void draw(QCPPainter* painter) override;

 private:
  void prepareFrame();
  void fitTicks();
  void fitLegend();
  void wrapNotes();
  void keepEqualScales();
  void placeLabels();
  void fitImages();

  FigureStyle style_;
  QCPTextElement* title_ = nullptr;
  QCPTextElement* legendTitle_ = nullptr;
  std::vector<std::pair<QCPTextElement*, QString>> notes_;  // and each one's whole text
  QCPLayoutGrid* below_ = nullptr;                          // legend title, legend, notes
  QCPLayoutGrid* plotRow_ = nullptr;  // the axis rect and the side rects of an image figure
  std::vector<std::pair<QCPAxisRect*, int>> sideRects_;  // and each one's fixed width, 0: none
  double imageAspect_ = 0;
  double rasterScale_ = 1;
  int imageSpareHeight_ = 0;
  std::vector<double> obstacleX_, obstacleY_;
  std::vector<FigureLabel> labels_;
  std::size_t maxLabels_ = 0;
  std::vector<QCPAbstractItem*> labelItems_;
  std::vector<QRectF> labelBoxes_;
  std::vector<double> tipX_, tipY_;
  PointIndex tips_;
  std::function<QString(std::size_t)> tipText_;
  std::optional<QCPRange> equalX_, equalY_;
  QCPRange homeX_, homeY_, homeY2_;
  bool zoomed_ = false;
  bool preparing_ = false;
};

}  // namespace vantor
