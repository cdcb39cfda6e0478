// An export draws what the view shows. A picture is a fresh chart laid out at
// the printed size; after the user zoomed or panned the view, the picture takes
// the view's ranges instead of the chart's own (with equal scales it keeps them
// equal about the region shown, since the picture's shape is not the view's).
#pragma once

#include <QChart>

namespace vantor {

// Gives each value axis of `fresh` the range of the axis in the same place of
// `shown`, when `shown` is zoomed or panned; both charts were made by the same
// builder with the same choices, so their axes stand in the same order. Nothing
// changes when `shown` shows its own ranges or the axes do not match.
void FollowView(QChart* fresh, QChart* shown);

}  // namespace vantor
