#include "ui/plots/loadings_chart.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QPen>
#include <QSet>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/mass_from_name.h"

#include "ui/plots/axis_scales.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// The names along the horizontal axis: every k-th one, at most about 40, turned
// upright when there are many, so that no two touch.
QAbstractAxis* NameAxis(const PcaResult& result) {
  auto* axis = new QCategoryAxis;
  axis->setTitleText(QStringLiteral("Variable"));
  axis->setStartValue(0.5);
  axis->setRange(0.5, result.NumVars + 0.5);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int every = std::max(1, (result.NumVars + 39) / 40);
  QSet<QString> used;  // the axis takes each text once
  for (int v = 1; v <= result.NumVars; v += every) {
    const QString name = DecodeBytes(result.VarNames[v]);
    if (used.contains(name)) continue;
    used.insert(name);
    axis->append(name, v);
  }
  if (result.NumVars > 8) axis->setLabelsAngle(-90);
  return axis;
}

QAbstractAxis* MassAxis(const std::vector<double>& masses) {
  const auto [low, high] = std::minmax_element(masses.begin() + 1, masses.end());
  const double margin = std::max((*high - *low) * 0.03, 0.5);
  auto* axis = new QValueAxis;
  axis->setTitleText(QStringLiteral("m/z (u)"));
  axis->setRange(std::max(0.0, *low - margin), *high + margin);
  FollowRoundTicks(axis);
  axis->setMinorTickCount(0);
  return axis;
}

}  // namespace

QChart* MakeLoadingsChart(const PcaResult& result, int factor, int labelCount) {
  const TVector& row = result.Eigenvectors[factor];
  const std::optional<std::vector<double>> masses = MassesOfVariables(result);
  auto xOf = [&masses](int v) { return masses ? (*masses)[static_cast<size_t>(v)] : double(v); };
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Loadings of %1").arg(FactorAxisTitle(result, factor)));
  chart->legend()->setVisible(false);

  auto* sticks = new QLineSeries;
  sticks->setName(QStringLiteral("Loadings"));
  QPen pen(QColor(0, 114, 178));
  pen.setWidthF(1.5);
  sticks->setPen(pen);
  double largest = 0.0;
  for (int v = 1; v <= result.NumVars; ++v) {
    sticks->append(xOf(v), 0.0);
    sticks->append(xOf(v), row[v]);
    sticks->append(xOf(v), 0.0);
    largest = std::max(largest, std::fabs(row[v]));
  }
  chart->addSeries(sticks);

  QAbstractAxis* xAxis = masses ? MassAxis(*masses) : NameAxis(result);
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
  for (int v : NamedLoadings(result, factor, labelCount)) {
    labels->add(sticks, QPointF(xOf(v), row[v]), DecodeBytes(result.VarNames[v]), row[v] < 0.0);
  }
  return chart;
}

}  // namespace vantor
