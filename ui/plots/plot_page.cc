/*
 * Stacks two pages, the nothing-to-plot label at index 0 and the content at index 1; showPlot and
 * plotShown rely on that order.
 */
#include "ui/plots/plot_page.h"

#include <QLabel>

namespace vantor {

PlotPage::PlotPage(QWidget* content, QWidget* parent) : QStackedWidget(parent) {
  auto* nothing = new QLabel(QString::fromLatin1(kNothingToPlot), this);
  nothing->setObjectName(QStringLiteral("nothingToPlot"));
  nothing->setAlignment(Qt::AlignCenter);
  addWidget(nothing);
  addWidget(content);
}

void PlotPage::showPlot(bool available) {
  setCurrentIndex(available ? 1 : 0);
}

QChartView* MakeChartView(QWidget* parent) {
  auto* view = new QChartView(parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(360, 260);
  return view;
}

// setChart releases the previous chart without deleting it, so the old one is fetched first and
// deleted once the new one is in place.
void ReplaceChart(QChartView* view, QChart* chart) {
  QChart* old = view->chart();
  view->setChart(chart);
  delete old;
}

}  // namespace vantor
