// Texts pinned to data points of a chart (sample names on the scores, variable
// names on the loadings). They are graphics items of the chart, so they follow
// it into every rendering, and they move with the plot area when it changes.
#pragma once

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QObject>
#include <QPointF>
#include <vector>

namespace vantor {

class ChartLabels : public QObject {
  Q_OBJECT
 public:
  // Owned by the chart. With `stack`, a text that would cover an earlier one is
  // moved away from the zero line until it is clear (for sticks, whose position
  // along the axis names them); without, texts stay at their points.
  explicit ChartLabels(QChart* chart, bool stack = false);

  // A text centred above the point (below it when `below`).
  void add(QAbstractSeries* series, QPointF value, const QString& text, bool below = false);

  int count() const { return static_cast<int>(labels_.size()); }
  QString text(int i) const { return labels_[static_cast<size_t>(i)].item->text(); }
  QPointF value(int i) const { return labels_[static_cast<size_t>(i)].value; }

  // Moves every text to its point; points outside the plot area hide theirs.
  void place();

 private:
  struct Label {
    QAbstractSeries* series;
    QPointF value;
    QGraphicsSimpleTextItem* item;
    bool below;
  };
  QChart* chart_;
  bool stack_;
  std::vector<Label> labels_;
};

}  // namespace vantor
