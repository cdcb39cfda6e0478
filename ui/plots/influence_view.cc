#include "ui/plots/influence_view.h"

#include "ui/plots/plot_numbers.h"

namespace vantor {

InfluenceView::InfluenceView(QWidget* parent) : PlotPage(parent) {
  figureView()->setObjectName(QStringLiteral("influenceChart"));
}

FigureChoice InfluenceView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Influence;
  return c;
}

QString InfluenceView::unavailable() const {
  if (!HasPlots(*result_)) return QString::fromLatin1(kNothingToPlot);
  const FigureChoice c = choice();
  if (c.outliers) return {};
  return c.outliersUnavailable.isEmpty() ? QString::fromLatin1(kNothingToPlot)
                                         : c.outliersUnavailable;
}

}  // namespace vantor
