/*
 * Copies ranges axis by axis, pairing them by list position and skipping pairs that are not value
 * axes on the same side, then moves the equal-scales region along with them.
 */
#include "ui/plots/view_ranges.h"

#include <QValueAxis>

#include "ui/plots/axis_scales.h"

namespace vantor {

void FollowView(QChart* fresh, QChart* shown) {
  if (fresh == nullptr || shown == nullptr || !shown->isZoomed()) return;
  const QList<QAbstractAxis*> from = shown->axes(), to = fresh->axes();
  if (from.size() != to.size()) return;
  QRectF region;
  for (qsizetype i = 0; i < from.size(); ++i) {
    auto* a = qobject_cast<QValueAxis*>(from[i]);
    auto* b = qobject_cast<QValueAxis*>(to[i]);
    if (a == nullptr || b == nullptr || a->alignment() != b->alignment()) continue;
    b->setRange(a->min(), a->max());
    // The region becomes valid only once both a bottom and a left axis have given it width and
    // height.
    if (b->alignment() == Qt::AlignBottom) region.setLeft(a->min()), region.setRight(a->max());
    if (b->alignment() == Qt::AlignLeft) region.setTop(a->min()), region.setBottom(a->max());
  }
  if (fresh->property(kEqualScalesRegion).isValid() && region.isValid())
    fresh->setProperty(kEqualScalesRegion, region);
}

}  // namespace vantor
