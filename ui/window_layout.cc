/*
 * Keeps each control's classic rectangle and computes every new geometry from it, never from the
 * current one, so repeated resizes accumulate no rounding error.
 */
#include "ui/window_layout.h"

#include <QWidget>
#include <algorithm>

namespace vantor {

QRect PlaceControl(QRect classic, LayoutAnchor anchor, QSize client) {
  const int dx = std::max(0, client.width() - kClassicClientSize.width());
  const int dy = std::max(0, client.height() - kClassicClientSize.height());
  switch (anchor) {
    case LayoutAnchor::UpperPane:
      return classic.adjusted(0, 0, dx, dy / 2);
    case LayoutAnchor::LowerPane:
      // With dy = 5 the top moves down 2 and the bottom 5, so the height grows by 3.
      return classic.adjusted(0, dy / 2, dx, dy);
    case LayoutAnchor::RightColumn:
      break;
  }
  return classic.translated(dx, 0);
}

void WindowLayout::Add(QWidget* widget, QRect classic, LayoutAnchor anchor) {
  // The pointer is not owned; the widget must outlive later Apply calls.
  entries_.push_back({widget, classic, anchor});
  widget->setGeometry(classic);
}

void WindowLayout::Apply(QSize client) const {
  for (const Entry& entry : entries_)
    entry.widget->setGeometry(PlaceControl(entry.classic, entry.anchor, client));
}

}  // namespace vantor
