#include "ui/plots/loadings_chart.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/plots/chart_labels.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// 1, 2 or 5 times a power of ten, giving at most about 15 ticks.
double VariableTickStep(int numVars) {
  double step = 1.0;
  for (double scale = 1.0;; scale *= 10.0) {
    for (double m : {1.0, 2.0, 5.0}) {
      step = m * scale;
      if (numVars / step <= 15.0) return step;
    }
  }
}

}  // namespace

QChart* MakeLoadingsChart(const PcaResult& result, int factor, int labelCount) {
  const TVector& row = result.Eigenvectors[factor];
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Loadings of %1").arg(FactorAxisTitle(result, factor)));
  chart->legend()->setVisible(false);

  auto* sticks = new QLineSeries;
  sticks->setName(QStringLiteral("Loadings"));
  QPen pen(QColor(31, 119, 180));
  pen.setWidthF(1.5);
  sticks->setPen(pen);
  double largest = 0.0;
  for (int v = 1; v <= result.NumVars; ++v) {
    sticks->append(v, 0.0);
    sticks->append(v, row[v]);
    sticks->append(v, 0.0);
    largest = std::max(largest, std::fabs(row[v]));
  }
  chart->addSeries(sticks);

  // Ticks stand on multiples of a round step, so that every labelled tick is a
  // stick's position.
  auto* xAxis = new QValueAxis;
  xAxis->setTitleText(QStringLiteral("Variable (file order)"));
  xAxis->setRange(0.5, result.NumVars + 0.5);
  xAxis->setLabelFormat(QStringLiteral("%.0f"));
  xAxis->setTickType(QValueAxis::TicksDynamic);
  xAxis->setTickAnchor(0.0);
  xAxis->setTickInterval(VariableTickStep(result.NumVars));
  xAxis->setMinorTickCount(0);
  // Symmetric about zero on round ticks, with head room for the names. The tick
  // texts are written here, so that zero never shows as "-0.00" from rounding.
  auto* yAxis = new QCategoryAxis;
  yAxis->setTitleText(QStringLiteral("Loading"));
  const double step = largest <= 0.3 ? 0.05 : largest <= 0.6 ? 0.1 : 0.2;
  const int ticks = largest > 0.0 ? static_cast<int>(std::ceil(largest * 1.15 / step)) : 5;
  yAxis->setRange(-ticks * step, ticks * step);
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int i = -ticks; i <= ticks; ++i) {
    yAxis->append(QString::number(i * step, 'f', 2), i * step);
  }
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  sticks->attachAxis(xAxis);
  sticks->attachAxis(yAxis);

  auto* labels = new ChartLabels(chart, true);
  for (int v : LargestLoadings(result, factor, labelCount)) {
    labels->add(sticks, QPointF(v, row[v]), DecodeBytes(result.VarNames[v]), row[v] < 0.0);
  }
  return chart;
}

}  // namespace vantor
