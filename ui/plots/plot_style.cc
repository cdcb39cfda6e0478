/*
 * Gives groups of samples their colour and marker, and finished charts their printed look. The
 * group number alone decides a group's look: the remainder by the palette size picks the colour,
 * the quotient the shape. ApplyPrintStyle changes only what the chart already holds, so axes,
 * labels and legend have to be added before it is called.
 */
#include "ui/plots/plot_style.h"

#include <QAbstractAxis>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPen>

#include "ui/plots/chart_labels.h"
#include "ui/plots/group_legend.h"

namespace vantor {

QColor GroupColour(int group) {
  // Blue first and yellow last: yellow on white is the hardest to see.
  static const QColor kColours[kPaletteSize] = {
      QColor(0, 114, 178), QColor(213, 94, 0),   QColor(0, 158, 115), QColor(204, 121, 167),
      QColor(230, 159, 0), QColor(86, 180, 233), QColor(0, 0, 0),     QColor(240, 228, 66)};
  return kColours[group % kPaletteSize];
}

QScatterSeries::MarkerShape GroupShape(int group) {
  static const QScatterSeries::MarkerShape kShapes[kShapeCount] = {
      QScatterSeries::MarkerShapeCircle,   QScatterSeries::MarkerShapeRectangle,
      QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRotatedRectangle,
      QScatterSeries::MarkerShapeStar,     QScatterSeries::MarkerShapePentagon};
  // Groups 0 to 7 are circles in eight colours. Group 10 gets colour 2 and shape 1, a rectangle,
  // and group 48 looks like group 0 again.
  return kShapes[(group / kPaletteSize) % kShapeCount];
}

void StyleGroupSeries(QScatterSeries* series, int group) {
  const QColor colour = GroupColour(group);
  series->setColor(colour);
  series->setBorderColor(colour.darker(140));
  series->setMarkerShape(GroupShape(group));
}

QFont PrintFont(double size, bool bold) {
  QFont font;
  // Pixels and not points, so that the size follows the layout unit and not a screen's resolution.
  // The cast drops a fraction: 7.5 becomes 7.
  font.setPixelSize(static_cast<int>(size));
  font.setBold(bold);
  return font;
}

void ApplyPrintStyle(QChart* chart) {
  chart->setTitleFont(PrintFont(9, true));
  for (QAbstractAxis* axis : chart->axes()) {
    axis->setTitleFont(PrintFont(8));
    axis->setLabelsFont(PrintFont(7));
  }
  chart->legend()->setFont(PrintFont(7));
  chart->setBackgroundBrush(Qt::white);
  chart->setBackgroundPen(Qt::NoPen);
  chart->setBackgroundRoundness(0);
  chart->setDropShadowEnabled(false);
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  // After the margins: the legend widens the right one to its own width.
  for (ChartLabels* labels : chart->findChildren<ChartLabels*>())
    labels->setFont(PrintFont(7));
  for (GroupLegend* legend : chart->findChildren<GroupLegend*>())
    legend->setFont(PrintFont(7));
}

}  // namespace vantor
