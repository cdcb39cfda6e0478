// A figure on screen, for exploring it: drag a rectangle to zoom into it, drag
// with the middle button (or press the arrow keys) to pan, the wheel to zoom
// about the pointer, right-click or Home to return to the figure's own ranges.
// Held over a point that has a hover text (a sample, a stick), the pointer
// shows that text at once. Laid out in the screen's points, with the same
// fonts, sizes and rules as the files.
#pragma once

#include <QPoint>
#include <optional>

#include "ui/plots/figures/figure_choice.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

class FigureView : public FigurePlot {
  Q_OBJECT
 public:
  explicit FigureView(QWidget* parent = nullptr);

  // Draws the figure anew; keeps nothing of the last one's zoom.
  void showFigure(const PcaResult& result, const FigureChoice& choice);
  // The zoom and pan in force, for an export of what the view shows.
  std::optional<FigureRange> shownRange() const;
  void resetView();
  // The hover text of the point under `pos` (widget coordinates); empty when none.
  QString toolTipAt(QPoint pos) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void processRectZoom(QRect rect, QMouseEvent* event) override;

 private:
  void panBy(double dxPixels, double dyPixels);
  bool panning_ = false;
  QPoint panFrom_;
};

}  // namespace vantor
