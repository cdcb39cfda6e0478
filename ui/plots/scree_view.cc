/*
 * Keeps the current result so that makeChart can build a separate chart from it later, while
 * setResult fills the view at once.
 */
#include "ui/plots/scree_view.h"

#include "ui/plots/plot_numbers.h"
#include "ui/plots/scree_chart.h"

namespace vantor {

ScreeView::ScreeView(QWidget* parent) : PlotPage(MakeChartView(nullptr), parent) {
  // Index 1 must remain the chart view handed to PlotPage, as the cast is unchecked.
  view_ = static_cast<QChartView*>(widget(1));
  view_->setObjectName(QStringLiteral("screeChart"));
  showPlot(false);
}

QChart* ScreeView::makeChart() const {
  return result_ && HasPlots(*result_) ? MakeScreeChart(*result_) : nullptr;
}

void ScreeView::setResult(std::shared_ptr<const PcaResult> result) {
  // Unlike makeChart, this needs a non-null result.
  result_ = result;
  const bool available = HasPlots(*result);
  ReplaceChart(view_, available ? MakeScreeChart(*result) : new QChart);
  showPlot(available);
}

}  // namespace vantor
