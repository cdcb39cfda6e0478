// The legend of the scores' groups, complete however many there are: each
// scatter series of the chart gets its marker (colour and shape) and name, in
// as many columns as the chart's height needs, to the right of the plot. The
// chart's right margin is widened to hold it, so nothing is cut off in the
// window or in an exported picture (Qt's own legend scrolls, which a file cannot).
#pragma once

#include <QChart>
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QObject>
#include <QRectF>
#include <vector>

namespace vantor {

class GroupLegend : public QObject {
  Q_OBJECT
 public:
  // Owned by the chart; takes the scatter series the chart holds now. The chart's
  // own legend is hidden.
  explicit GroupLegend(QChart* chart);

  void setFont(const QFont& font);
  int count() const { return static_cast<int>(entries_.size()); }
  QString text(int i) const { return entries_[static_cast<size_t>(i)].text->text(); }
  // Where entry i stands, marker and text, in the chart's coordinates.
  QRectF entryRect(int i) const;

  void place();

 private:
  struct Entry {
    QGraphicsPathItem* marker;
    QGraphicsSimpleTextItem* text;
  };
  QChart* chart_;
  QFont font_;
  std::vector<Entry> entries_;
  bool placing_ = false;
};

}  // namespace vantor
