// A chart view for exploring a plot: drag a rectangle to zoom into it, drag with
// the middle button (or press the arrow keys) to pan, right-click to zoom out,
// the wheel to zoom about the centre, and resetView() (or Home) to return. Over
// a point of a series that carries tool tips (kPointTipsProperty, one text per
// point in series order: the scores' samples, the loadings' sticks) the view
// shows that point's text.
#pragma once

#include <QChartView>
#include <QPoint>
#include <QString>

namespace vantor {

// The QStringList property of a point series (QXYSeries) holding its points' tool tips.
inline constexpr const char* kPointTipsProperty = "vantorPointTips";

class ExploreChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ExploreChartView(QWidget* parent = nullptr);

  // The tool tip of the point nearest `viewPos` (viewport coordinates) within a
  // few pixels of it; empty when there is none.
  QString toolTipAt(QPoint viewPos) const;
  void resetView();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool panning_ = false;
  QPoint panFrom_;
};

}  // namespace vantor
