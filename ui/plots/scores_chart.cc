#include "ui/plots/scores_chart.h"

#include <QCursor>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/plots/chart_labels.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// A range around [low, high] with a margin, so no point sits on the frame.
void SetPaddedRange(QValueAxis* axis, double low, double high) {
  double margin = (high - low) * 0.08;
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
  text += QStringLiteral("%1: %2").arg(
      DecodeBytes(result.FactorNames[xFactor]),
      QString::fromStdString(NumberText(result.Scores[xFactor][sample])));
  if (result.NumVars > 1) {
    text += QStringLiteral("\n%1: %2")
                .arg(DecodeBytes(result.FactorNames[yFactor]),
                     QString::fromStdString(NumberText(result.Scores[yFactor][sample])));
  }
  return text;
}

QChart* MakeScoresChart(const PcaResult& result, int xFactor, int yFactor, Descriptor colourBy,
                        bool labelBySample) {
  const bool single = result.NumVars == 1;
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Scores"));
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  xAxis->setTitleText(FactorAxisTitle(result, xFactor));
  yAxis->setTitleText(single ? QString::fromLatin1(kSampleNumberTitle)
                             : FactorAxisTitle(result, yFactor));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);

  auto yOf = [&](int j) { return single ? double(j) : result.Scores[yFactor][j]; };
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow, yLow = xLow, yHigh = -xLow;
  auto* labels = labelBySample ? new ChartLabels(chart) : nullptr;
  for (const SampleGroup& group : GroupSamples(result, colourBy)) {
    auto* series = new QScatterSeries;
    series->setName(group.name);
    series->setMarkerSize(9);
    for (int j : group.samples) {
      const double x = result.Scores[xFactor][j], y = yOf(j);
      series->append(x, y);
      xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
      yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
    }
    chart->addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
    // The texts are made now, so the chart needs nothing of the result later on.
    // A hovered point is found by its coordinates; equal points share one text.
    QStringList tips;
    for (int j : group.samples)
      tips << ScoreToolTip(result, j, xFactor, yFactor);
    QObject::connect(series, &QScatterSeries::hovered, chart,
                     [series, tips](QPointF point, bool state) {
                       if (!state) {
                         QToolTip::hideText();
                         return;
                       }
                       for (int i = 0; i < series->count(); ++i) {
                         if (series->at(i) == point) {
                           QToolTip::showText(QCursor::pos(), tips[i]);
                           return;
                         }
                       }
                     });
    if (labels) {
      for (int j : group.samples) {
        labels->add(series, QPointF(result.Scores[xFactor][j], yOf(j)),
                    DecodeBytes(result.Samples[j]));
      }
    }
  }
  SetPaddedRange(xAxis, xLow, xHigh);
  SetPaddedRange(yAxis, yLow, yHigh);
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->legend()->setVisible(colourBy != Descriptor::None);
  return chart;
}

}  // namespace vantor
