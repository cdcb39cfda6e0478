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
#include <vector>

#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_style.h"
#include "ui/text_decoding.h"

namespace vantor {

QChart* MakeScreeChart(const PcaResult& result) {
  const int shown = std::min(result.NumVars, kMaxScreeFactors);
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);

  auto* chart = new QChart;
  chart->setTitle(
      shown < result.NumVars
          ? QStringLiteral("Scree plot (first %1 of %2 factors)").arg(shown).arg(result.NumVars)
          : QStringLiteral("Scree plot"));

  auto* bars = new QBarSet(QString::fromLatin1(kEigenvalueSeries));
  QStringList categories;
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

  // Where the scores share their variance otherwise than the eigenvalues (the
  // correlation's), both pairs of lines are drawn, each named: a colour for
  // each share, its running total in the same colour (the line that rises to
  // 100 %), the scores' dotted. The legend names the two shares; six entries
  // would not fit beside each other in a picture.
  const bool ownShares = ScoresHaveOwnShares(result);
  auto* percentLine = new QLineSeries;
  percentLine->setName(QString::fromLatin1(ownShares ? kCorrelationPercentSeries : kPercentSeries));
  auto* cumulativeLine = new QLineSeries;
  cumulativeLine->setName(
      QString::fromLatin1(ownShares ? kCorrelationCumulativeSeries : kCumulativeSeries));
  auto* cumulativeDots = new QScatterSeries;  // marks each factor on the running total
  cumulativeDots->setMarkerSize(7);
  for (int i = 1; i <= shown; ++i) {
    percentLine->append(i - 1, percent[i]);
    cumulativeLine->append(i - 1, cumulative[i]);
    cumulativeDots->append(i - 1, cumulative[i]);
  }
  auto* one = new QLineSeries;
  one->setName(QString::fromLatin1(kEigenvalueOneSeries));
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
  if (ownShares) cumulativeLine->setColor(percentLine->color());
  cumulativeDots->setColor(cumulativeLine->color());
  cumulativeDots->setBorderColor(cumulativeLine->color());
  std::vector<QLineSeries*> scoreLines;
  if (ownShares) {
    const TVector scores = PercentOfScoreVariance(result);
    const TVector scoresCumulative = CumulativePercent(scores, result.NumVars);
    auto* scoresLine = new QLineSeries;
    scoresLine->setName(QString::fromLatin1(kScorePercentSeries));
    auto* scoresCumulativeLine = new QLineSeries;
    scoresCumulativeLine->setName(QString::fromLatin1(kScoreCumulativeSeries));
    for (int i = 1; i <= shown; ++i) {
      scoresLine->append(i - 1, scores[i]);
      scoresCumulativeLine->append(i - 1, scoresCumulative[i]);
    }
    // Vermilion of the Okabe-Ito colours, away from the theme's green of the
    // correlation's lines.
    for (QLineSeries* line : {scoresLine, scoresCumulativeLine}) {
      chart->addSeries(line);
      QPen dotted(GroupColour(1));
      dotted.setStyle(Qt::DotLine);
      dotted.setWidthF(2.0);
      line->setPen(dotted);
      scoreLines.push_back(line);
    }
  }

  auto* xAxis = new QBarCategoryAxis;
  xAxis->append(categories);
  xAxis->setTitleText(QStringLiteral("Factor"));
  auto* eigenAxis = new QValueAxis;
  eigenAxis->setTitleText(QStringLiteral("Eigenvalue"));
  // A round step (1, 2, 2.5 or 5 times a power of ten) that reaches just above the
  // largest eigenvalue in at most five steps.
  const double reach = largest * 1.05;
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
  for (QLineSeries* line : scoreLines)
    line->attachAxis(percentAxis);

  chart->legend()->setAlignment(Qt::AlignBottom);
  // The dots repeat the cumulative line; one legend entry for both is enough.
  // With both shares, each share's colour stands for its running total too.
  std::vector<QAbstractSeries*> unlisted{cumulativeDots};
  if (ownShares) {
    unlisted.push_back(cumulativeLine);
    unlisted.push_back(scoreLines[1]);
  }
  for (QAbstractSeries* series : unlisted) {
    for (QLegendMarker* marker : chart->legend()->markers(series))
      marker->setVisible(false);
  }
  return chart;
}

}  // namespace vantor
