// Where the main window's controls go for a given client size.
//
// At the classic client size (623 x 497, also the smallest the window allows)
// every control has the geometry it was added with. A larger window gives all
// its extra width to the grid and the report view, and its extra height half to
// the grid (the upper pane) and half to the report view (the lower pane), the
// odd pixel to the lower; the column of controls on the right moves with the
// right edge, keeping its distance from it, and keeps its vertical places.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace vantor {

inline constexpr QSize kClassicClientSize{623, 497};

enum class LayoutAnchor { UpperPane, LowerPane, RightColumn };

// The geometry of a control added at `classic` for the client size `client`;
// a size below the classic one in either direction counts as the classic one.
QRect PlaceControl(QRect classic, LayoutAnchor anchor, QSize client);

class WindowLayout {
 public:
  void Add(QWidget* widget, QRect classic, LayoutAnchor anchor);
  // Places every added control for the client size `client`.
  void Apply(QSize client) const;

 private:
  struct Entry {
    QWidget* widget;
    QRect classic;
    LayoutAnchor anchor;
  };
  std::vector<Entry> entries_;
};

}  // namespace vantor
