#include "ui/plots/chart_labels.h"

#include <QFont>
#include <algorithm>

namespace vantor {

ChartLabels::ChartLabels(QChart* chart, bool stack) : QObject(chart), chart_(chart), stack_(stack) {
  setObjectName(QStringLiteral("chartLabels"));
  connect(chart, &QChart::plotAreaChanged, this, &ChartLabels::place);
}

void ChartLabels::add(QAbstractSeries* series, QPointF value, const QString& text, bool below) {
  auto* item = new QGraphicsSimpleTextItem(text, chart_);
  QFont font = item->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  item->setFont(font);
  item->setZValue(10);
  labels_.push_back({series, value, item, below});
  place();
}

void ChartLabels::place() {
  const QRectF area = chart_->plotArea();
  std::vector<QRectF> placed;
  for (const Label& label : labels_) {
    const QPointF at = chart_->mapToPosition(label.value, label.series);
    const bool visible = area.isValid() && area.adjusted(-1, -1, 1, 1).contains(at);
    label.item->setVisible(visible);
    if (!visible) continue;
    const QRectF box = label.item->boundingRect();
    QRectF where(at.x() - box.width() / 2, label.below ? at.y() + 3 : at.y() - box.height() - 3,
                 box.width(), box.height());
    if (stack_) {
      // Earlier texts are the larger ones (they come in order of size), so the
      // smaller give way. A bounded number of moves keeps this cheap.
      for (size_t moves = 0; moves <= placed.size(); ++moves) {
        const auto covered = std::find_if(placed.begin(), placed.end(), [&where](const QRectF& r) {
          return r.intersects(where);
        });
        if (covered == placed.end()) break;
        where.moveTop(label.below ? covered->bottom() + 1 : covered->top() - where.height() - 1);
      }
    }
    label.item->setPos(where.topLeft());
    placed.push_back(where);
  }
}

}  // namespace vantor
