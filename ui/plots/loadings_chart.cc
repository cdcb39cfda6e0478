#include "ui/plots/loadings_chart.h"

#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/plots/chart_labels.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/text_decode.h"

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

  auto* xAxis = new QValueAxis;
  xAxis->setTitleText(QStringLiteral("Variable (file order)"));
  xAxis->setRange(0.5, result.NumVars + 0.5);
  xAxis->setLabelFormat(QStringLiteral("%.0f"));
  if (result.NumVars <= 10) xAxis->setTickCount(result.NumVars + 1);
  auto* yAxis = new QValueAxis;
  yAxis->setTitleText(QStringLiteral("Loading"));
  // Symmetric about zero, with head room for the names above and below.
  const double reach = largest > 0.0 ? std::min(largest * 1.2, 1.05) : 1.0;
  yAxis->setRange(-reach, reach);
  yAxis->setTickCount(5);
  yAxis->setLabelFormat(QStringLiteral("%.2f"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  sticks->attachAxis(xAxis);
  sticks->attachAxis(yAxis);

  auto* labels = new ChartLabels(chart);
  for (int v : LargestLoadings(result, factor, labelCount)) {
    labels->add(sticks, QPointF(v, row[v]), DecodeName(result.VarNames[v]), row[v] < 0.0);
  }
  return chart;
}
