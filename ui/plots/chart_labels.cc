/*
 * Keeps text labels next to data points without letting them overlap. Each label remembers its
 * series, value and text item, and place() works out all positions anew in the order the labels
 * were added, so earlier ones win the space. It runs after every add, font change, plot area
 * change and range change. A label that finds no room is hidden, and gets another chance at the
 * next run.
 */
#include "ui/plots/chart_labels.h"

#include <QAbstractAxis>
#include <QValueAxis>
#include <algorithm>

namespace vantor {

ChartLabels::ChartLabels(QChart* chart, bool stack) : QObject(chart), chart_(chart), stack_(stack) {
  setObjectName(QStringLiteral("chartLabels"));
  font_ = chart->font();
  font_.setPointSizeF(font_.pointSizeF() * 0.85);
  connect(chart, &QChart::plotAreaChanged, this, &ChartLabels::place);
  // Axes added to the chart later are not followed, so the chart needs its axes before this object
  // is made.
  for (QAbstractAxis* axis : chart->axes()) {
    if (auto* values = qobject_cast<QValueAxis*>(axis))
      connect(values, &QValueAxis::rangeChanged, this, &ChartLabels::place);
  }
}

void ChartLabels::add(QAbstractSeries* series, QPointF value, const QString& text, bool below) {
  auto* item = new QGraphicsSimpleTextItem(text, chart_);
  item->setFont(font_);
  item->setZValue(10);
  labels_.push_back({series, value, item, below});
  place();
}

void ChartLabels::setFont(const QFont& font) {
  font_ = font;
  for (Label& label : labels_)
    label.item->setFont(font);
  place();
}

// For a hidden label this is where it last stood, since place() moves only visible ones.
QRectF ChartLabels::rect(int i) const {
  const auto* item = labels_[static_cast<size_t>(i)].item;
  return QRectF(item->pos(), item->boundingRect().size());
}

void ChartLabels::place() {
  const QRectF area = chart_->plotArea();
  std::vector<QRectF> placed;
  auto free = [&](const QRectF& where) {
    return area.contains(where) && std::none_of(placed.begin(), placed.end(), [&](const QRectF& r) {
             return r.intersects(where);
           });
  };
  for (const Label& label : labels_) {
    const QPointF at = chart_->mapToPosition(label.value, label.series);
    const QSizeF box = label.item->boundingRect().size();
    const double w = box.width(), h = box.height();
    bool visible = area.isValid() && area.adjusted(-1, -1, 1, 1).contains(at);
    // Pixel y grows downwards, so subtracting the height and a gap of 3 puts the text above the
    // point.
    QRectF where(at.x() - w / 2, label.below ? at.y() + 3 : at.y() - h - 3, w, h);
    if (visible && stack_) {
      // Earlier texts are the larger ones (they come in order of size), so the
      // smaller give way. A bounded number of moves keeps this cheap.
      for (size_t moves = 0; moves <= placed.size(); ++moves) {
        // Jumps past the text in the way: with a height of 12 and a covered text whose top is at
        // 40, the new top is 40 - 12 - 1 = 27.
        const auto covered = std::find_if(placed.begin(), placed.end(), [&where](const QRectF& r) {
          return r.intersects(where);
        });
        if (covered == placed.end()) break;
        where.moveTop(label.below ? covered->bottom() + 1 : covered->top() - where.height() - 1);
      }
      // Checked again because the moves may have run out or carried the text outside the plot
      // area.
      visible = free(where);
    } else if (visible) {
      // Tried in order: the preferred spot, below, right, left; the first one that is free is
      // taken.
      const QRectF candidates[] = {
          where,
          QRectF(at.x() - w / 2, at.y() + 4, w, h),
          QRectF(at.x() + 6, at.y() - h / 2, w, h),
          QRectF(at.x() - 6 - w, at.y() - h / 2, w, h),
      };
      const auto fits = std::find_if(std::begin(candidates), std::end(candidates), free);
      visible = fits != std::end(candidates);
      if (visible) where = *fits;
    }
    label.item->setVisible(visible);
    if (!visible) continue;
    label.item->setPos(where.topLeft());
    placed.push_back(where);
  }
}

}  // namespace vantor
