/*
 * Shows a point's text while the mouse is over it, through a handler that holds its own copy of
 * the texts.
 */
#include "ui/plots/point_tips.h"

#include <QCursor>
#include <QToolTip>

namespace vantor {

void ShowTipsOnHover(QScatterSeries* series, const QStringList& tips) {
  // The series is also the context object, so the connection ends with it and the captured pointer
  // is not used afterwards.
  QObject::connect(series, &QScatterSeries::hovered, series,
                   [series, tips](QPointF point, bool state) {
                     if (!state) {
                       QToolTip::hideText();
                       return;
                     }
                     // The signal carries the point, not its index, so the index has to be
                     // searched for.
                     for (int i = 0; i < series->count() && i < tips.size(); ++i) {
                       if (series->at(i) == point) {
                         QToolTip::showText(QCursor::pos(), tips[i]);
                         return;
                       }
                     }
                   });
}

}  // namespace vantor
