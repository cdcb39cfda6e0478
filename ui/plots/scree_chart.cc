/*
 * Turns a PCA result into one chart whose series share a factor axis but are read on two value
 * axes, eigenvalues on the left and percentages on the right. The bars, the lines and the cut line
 * at 1 are filled first, then added to the chart, and tied to their axes last, because a series
 * and an axis must both belong to the chart before they can be attached. The chart takes ownership
 * of what is added to it.
 */
#include "ui/plots/scree_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

QChart* MakeScreeChart(const PcaResult& result) {
  const int shown = std::min(result.NumVars, kMaxScreeFactors);
  // Both vectors are computed over the whole result, so when the plot is truncated the running
  // total at the last bar stays below 100 if later factors still carry variance.
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);

  auto* chart = new QChart;
  chart->setTitle(
      shown < result.NumVars
          ? QStringLiteral("Scree plot (first %1 of %2 factors)").arg(shown).arg(result.NumVars)
          : QStringLiteral("Scree plot"));

  auto* bars = new QBarSet(QString::fromLatin1(kEigenvalueSeries));
  QStringList categories;
  // Starting at 1 keeps the dashed line at eigenvalue 1 inside the axis when no eigenvalue reaches
  // it, and keeps the logarithm below away from zero.
  double largest = 1.0;
  for (int i = 1; i <= shown; ++i) {
    bars->append(result.Eigenvalues[i]);
    categories << DecodeBytes(result.FactorNames[i]);
    largest = std::max(largest, result.Eigenvalues[i]);
  }
  auto* barSeries = new QBarSeries;
  barSeries->setName(QString::fromLatin1(kEigenvalueSeries));
  barSeries->append(bars);
  chart->addSeries(barSeries);

  auto* percentLine = new QLineSeries;
  percentLine->setName(QString::fromLatin1(kPercentSeries));
  auto* cumulativeLine = new QLineSeries;
  cumulativeLine->setName(QString::fromLatin1(kCumulativeSeries));
  auto* cumulativeDots = new QScatterSeries;  // marks each factor on the running total
  cumulativeDots->setMarkerSize(7);
  for (int i = 1; i <= shown; ++i) {
    // Results count factors from 1, while a category axis centres its first category at 0, hence i
    // - 1.
    percentLine->append(i - 1, percent[i]);
    cumulativeLine->append(i - 1, cumulative[i]);
    cumulativeDots->append(i - 1, cumulative[i]);
  }
  auto* one = new QLineSeries;
  one->setName(QString::fromLatin1(kEigenvalueOneSeries));
  // Half a category beyond the outer centres: with 5 factors the line runs from -0.5 to 4.5, the
  // full width of the plot.
  one->append(-0.5, 1.0);
  one->append(shown - 0.5, 1.0);
  QPen dashed(Qt::darkGray);
  dashed.setStyle(Qt::DashLine);
  dashed.setWidthF(1.5);
  one->setPen(dashed);
  for (QAbstractSeries* s :
       std::initializer_list<QAbstractSeries*>{percentLine, cumulativeLine, cumulativeDots, one}) {
    chart->addSeries(s);
  }
  // The theme gives the line its colour when it is added, so the dots can copy it only after the
  // loop above.
  cumulativeDots->setColor(cumulativeLine->color());
  cumulativeDots->setBorderColor(cumulativeLine->color());

  auto* xAxis = new QBarCategoryAxis;
  xAxis->append(categories);
  xAxis->setTitleText(QStringLiteral("Factor"));
  auto* eigenAxis = new QValueAxis;
  eigenAxis->setTitleText(QStringLiteral("Eigenvalue"));
  // A round step (1, 2, 2.5 or 5 times a power of ten) that reaches just above the
  // largest eigenvalue in at most five steps.
  const double reach = largest * 1.05;
  // With a largest eigenvalue of 4.2, reach is 4.41 and the step starts at 0.1; factors 1 to 5
  // still need more than five steps, 10 gives a step of 1, and the axis runs 0 to 5 with 6 ticks.
  double step = std::pow(10.0, std::floor(std::log10(reach / 5.0)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (reach / (m * step) <= 5.0) {
      step *= m;
      break;
    }
  }
  const int steps = static_cast<int>(std::ceil(reach / step));
  eigenAxis->setRange(0.0, steps * step);
  eigenAxis->setTickCount(steps + 1);
  // Steps below 1 can be 0.25, which one decimal would misprint.
  eigenAxis->setLabelFormat(step < 1.0 ? QStringLiteral("%.2f") : QStringLiteral("%.1f"));
  auto* percentAxis = new QValueAxis;
  percentAxis->setTitleText(QStringLiteral("% of variance"));
  percentAxis->setRange(0.0, 100.0);
  percentAxis->setTickCount(6);
  percentAxis->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(eigenAxis, Qt::AlignLeft);
  chart->addAxis(percentAxis, Qt::AlignRight);
  for (QAbstractSeries* s : chart->series())
    s->attachAxis(xAxis);
  barSeries->attachAxis(eigenAxis);
  one->attachAxis(eigenAxis);
  percentLine->attachAxis(percentAxis);
  cumulativeLine->attachAxis(percentAxis);
  cumulativeDots->attachAxis(percentAxis);

  chart->legend()->setAlignment(Qt::AlignBottom);
  // The dots repeat the cumulative line; one legend entry for both is enough.
  for (QLegendMarker* marker : chart->legend()->markers(cumulativeDots))
    marker->setVisible(false);
  return chart;
}

}  // namespace vantor
