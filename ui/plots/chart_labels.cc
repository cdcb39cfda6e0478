#include "ui/plots/chart_labels.h"

#include <QFont>

ChartLabels::ChartLabels(QChart* chart) : QObject(chart), chart_(chart) {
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
  for (const Label& label : labels_) {
    const QPointF at = chart_->mapToPosition(label.value, label.series);
    const QRectF box = label.item->boundingRect();
    label.item->setPos(at.x() - box.width() / 2,
                       label.below ? at.y() + 3 : at.y() - box.height() - 3);
    label.item->setVisible(area.isValid() && area.adjusted(-1, -1, 1, 1).contains(at));
  }
}
