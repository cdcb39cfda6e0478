// Texts pinned to data points of a chart (sample names on the scores, variable
// names on the loadings). They are graphics items of the chart, so they follow
// it into every rendering, and they move with the plot area and the axes' ranges
// (zoom, pan). Placement is greedy, in the order the texts were added: a text
// that would overlap one already drawn, or leave the plot area, is not drawn, so
// the texts on show never cover each other.
#pragma once

#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace vantor {

class ChartLabels : public QObject {
  Q_OBJECT
 public:
  // Owned by the chart; made after the chart's axes, whose ranges it follows.
  // With `stack`, a text that would cover an earlier one is moved away from the
  // zero line until it is clear (for sticks, whose position along the axis names
  // them); without, a text tries above, below, right and left of its point.
  explicit ChartLabels(QChart* chart, bool stack = false);

  // A text centred above the point (below it when `below`).
  void add(QAbstractSeries* series, QPointF value, const QString& text, bool below = false);
  void setFont(const QFont& font);

  int count() const { return static_cast<int>(labels_.size()); }
  QString text(int i) const { return labels_[static_cast<size_t>(i)].item->text(); }
  QPointF value(int i) const { return labels_[static_cast<size_t>(i)].value; }
  bool shown(int i) const { return labels_[static_cast<size_t>(i)].item->isVisible(); }
  // Where text i is drawn, in the chart's coordinates.
  QRectF rect(int i) const;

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
  QFont font_;
  std::vector<Label> labels_;
};

}  // namespace vantor
