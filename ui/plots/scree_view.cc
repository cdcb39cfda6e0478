#include "ui/plots/scree_view.h"

namespace vantor {

ScreeView::ScreeView(QWidget* parent) : PlotPage(parent) {
  figureView()->setObjectName(QStringLiteral("screeChart"));
}

FigureChoice ScreeView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Scree;
  return c;
}

}  // namespace vantor
