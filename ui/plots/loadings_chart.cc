#include "ui/plots/loadings_chart.h"

#include <QCategoryAxis>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/compute/mass_from_name.h"

#include "ui/plots/axis_scales.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/name_axis.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Slot 0 of `masses` is skipped because variables count from 1, so at least one entry must follow
// it. The margin is 3 % of the span but no less than 0.5: masses 10 to 110 give 7 to 113, and the
// low end stops at 0.
QValueAxis* AddMassAxis(QChart* chart, const std::vector<double>& masses) {
  const auto [low, high] = std::minmax_element(masses.begin() + 1, masses.end());
  const double margin = std::max((*high - *low) * 0.03, 0.5);
  auto* axis = new QValueAxis;
  axis->setTitleText(QStringLiteral("m/z (u)"));
  axis->setRange(std::max(0.0, *low - margin), *high + margin);
  FollowRoundTicks(axis);
  axis->setMinorTickCount(0);
  chart->addAxis(axis, Qt::AlignBottom);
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
  // Every point of a stick carries its variable's whole name, which the axis
  // may have cut or left out.
  QStringList tips;
  QPen pen(QColor(0, 114, 178));
  pen.setWidthF(1.5);
  sticks->setPen(pen);
  double largest = 0.0;
  for (int v = 1; v <= result.NumVars; ++v) {
    // The return to zero keeps the link to the next stick on the zero line, so one series can draw
    // them all.
    sticks->append(xOf(v), 0.0);
    sticks->append(xOf(v), row[v]);
    sticks->append(xOf(v), 0.0);
    largest = std::max(largest, std::fabs(row[v]));
    const QString tip =
        QStringLiteral("%1\nLoading: %2")
            .arg(DecodeBytes(result.VarNames[v]), QString::fromStdString(NumberText(row[v])));
    // One tip per point, in step with the three appends above.
    tips << tip << tip << tip;
  }
  sticks->setProperty(kPointTipsProperty, tips);
  chart->addSeries(sticks);

  QValueAxis* xAxis = nullptr;
  if (masses) {
    xAxis = AddMassAxis(chart, *masses);
  } else {
    QStringList names;
    for (int v = 1; v <= result.NumVars; ++v)
      names << DecodeBytes(result.VarNames[v]);
    xAxis = AddNameAxis(chart, names);
    xAxis->setTitleText(QStringLiteral("Variable (file order)"));
  }
  // Symmetric about zero on round ticks, with head room for the names. The tick
  // texts are written here, so that zero never shows as "-0.00" from rounding.
  auto* yAxis = new QCategoryAxis;
  yAxis->setTitleText(QStringLiteral("Loading"));
  // At most four ticks each side, so the tick texts have room at print size.
  double step = largest <= 0.3 ? 0.05 : largest <= 0.6 ? 0.1 : 0.2;
  // Doubling keeps the ticks round. A largest loading of 0.5 starts at 0.1 and would need 0.575 /
  // 0.1 = 5.75 ticks, so the step becomes 0.2; three ticks then give -0.6 to 0.6.
  while (largest * 1.15 / step > 4.0)
    step *= 2.0;
  // Loadings that are all zero would make the range empty, so five ticks of 0.05 span -0.25 to
  // 0.25.
  const int ticks = largest > 0.0 ? static_cast<int>(std::ceil(largest * 1.15 / step)) : 5;
  yAxis->setRange(-ticks * step, ticks * step);
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int i = -ticks; i <= ticks; ++i) {
    yAxis->append(QString::number(i * step, 'f', 2), i * step);
  }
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
