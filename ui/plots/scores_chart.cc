#include "ui/plots/scores_chart.h"

#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ui/plots/axis_scales.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/group_legend.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_style.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// A range around [low, high] with a margin, so no point sits on the frame.
void SetPaddedRange(QValueAxis* axis, double low, double high) {
  // Scores from 2 to 12 get a margin of 0.8 and so a range of 1.2 to 12.8, which applyNiceNumbers
  // then rounds to even ticks.
  double margin = (high - low) * 0.08;
  // When all values are equal the spread is zero and would give an empty range. A lone value of 30
  // then gets a margin of 3, and a lone 0 gets 1, hence -1 to 1.
  if (!(margin > 0.0)) margin = std::max(std::fabs(high) * 0.1, 1.0);
  axis->setRange(low - margin, high + margin);
  axis->applyNiceNumbers();
}

}  // namespace

QString ScoreToolTip(const PcaResult& result, int sample, int xFactor, int yFactor) {
  QString text =
      QStringLiteral("Filename: %1\nIon: %2\nSample: %3\nComment: %4\n")
          .arg(DecodeBytes(result.FileNames[sample]), DecodeBytes(result.Ions[sample]),
               DecodeBytes(result.Samples[sample]), DecodeBytes(result.Comments[sample]));
  for (const DescriptorColumn& column : result.DescriptorColumns) {
    text += QStringLiteral("%1: %2\n")
                .arg(DecodeBytes(column.Heading), DecodeBytes(column.Values[sample]));
  }
  text += QStringLiteral("%1: %2").arg(
      DecodeBytes(result.FactorNames[xFactor]),
      QString::fromStdString(NumberText(result.Scores[xFactor][sample])));
  if (result.FactorRows() > 1) {
    text += QStringLiteral("\n%1: %2")
                .arg(DecodeBytes(result.FactorNames[yFactor]),
                     QString::fromStdString(NumberText(result.Scores[yFactor][sample])));
  }
  return text;
}

QChart* MakeScoresChart(const PcaResult& result, int xFactor, int yFactor, Descriptor colourBy,
                        bool labelBySample, bool equalScales) {
  const bool single = result.FactorRows() == 1;
  auto* chart = new QChart;
  // With "normalise S.D" cleared the scores are centred data projected on the
  // correlation eigenvectors: the title says so, and the axis titles give the
  // correlation's share and these scores' own, each named (FactorAxisTitle).
  chart->setTitle(result.NormaliseSD ? QStringLiteral("Scores")
                                     : QStringLiteral("Scores (centred data)"));
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  xAxis->setTitleText(FactorAxisTitle(result, xFactor));
  yAxis->setTitleText(single ? QString::fromLatin1(kSampleNumberTitle)
                             : FactorAxisTitle(result, yFactor));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);

  auto yOf = [&](int j) { return single ? double(j) : result.Scores[yFactor][j]; };
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow, yLow = xLow, yHigh = -xLow;
  int group = 0;
  std::vector<std::pair<QScatterSeries*, const SampleGroup*>> made;
  const std::vector<SampleGroup> groups = GroupSamples(result, colourBy);
  for (const SampleGroup& g : groups) {
    auto* series = new QScatterSeries;
    series->setName(g.name);
    series->setMarkerSize(9);
    StyleGroupSeries(series, group++);
    // The texts are made now, so the chart needs nothing of the result later on.
    QStringList tips;
    for (int j : g.samples) {
      const double x = result.Scores[xFactor][j], y = yOf(j);
      series->append(x, y);
      tips << ScoreToolTip(result, j, xFactor, yFactor);
      xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
      yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
    }
    series->setProperty(kPointTipsProperty, tips);
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    made.emplace_back(series, &g);
  }
  SetPaddedRange(xAxis, xLow, xHigh);
  SetPaddedRange(yAxis, yLow, yHigh);
  FollowRoundTicks(xAxis);
  FollowRoundTicks(yAxis);
  if (equalScales && !single) {
    KeepEqualScales(
        chart, xAxis, yAxis,
        QRectF(QPointF(xAxis->min(), yAxis->min()), QPointF(xAxis->max(), yAxis->max())));
  }
  AddZeroLines(chart, xAxis, yAxis);
  if (labelBySample) {
    auto* labels = new ChartLabels(chart);
    for (const auto& [series, g] : made) {
      for (int j : g->samples) {
        labels->add(series, QPointF(result.Scores[xFactor][j], yOf(j)),
                    DecodeBytes(result.Samples[j]));
      }
    }
  }
  chart->legend()->setVisible(false);
  if (colourBy != Descriptor::None) new GroupLegend(chart);
  return chart;
}

}  // namespace vantor
