// The variables' names along the horizontal axis of a stick plot whose
// variables carry no mass: variable v stands at x = v and its name is the tick
// label under it. Names are thinned so that no two touch and none runs past
// the plot area: in file order, a name is shown when it clears the one shown
// before it. The choice is made again whenever the plot area, the range (zoom,
// pan) or the labels' font changes, so zooming in names more sticks and a
// printed figure is thinned at its own size. A name wider than
// kLongestNameChars average characters is cut with "…"; the whole name is in
// the stick's tool tip and in the table.
#pragma once

#include <QCategoryAxis>
#include <QChart>
#include <QStringList>

namespace vantor {

inline constexpr int kLongestNameChars = 14;

// A new axis over 0.5 .. names.size() + 0.5, added to `chart` at the bottom;
// names[v - 1] belongs to variable v.
QCategoryAxis* AddNameAxis(QChart* chart, const QStringList& names);

}  // namespace vantor
