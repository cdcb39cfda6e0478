#include "ui/plots/scores_overlays.h"

#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/compute/ellipses.h"
#include "ui/plots/point_tips.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

constexpr int kOutlinePoints = 120;

QValueAxis* AxisOf(QChart* chart, Qt::Orientation orientation) {
  const auto axes = chart->axes(orientation);
  return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

// The series has to be in the chart before it can be attached to the chart's axes. An orientation
// without a value axis is passed over.
void AddToChart(QChart* chart, QAbstractSeries* series) {
  chart->addSeries(series);
  for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
    if (QValueAxis* axis = AxisOf(chart, o)) series->attachAxis(axis);
  }
}

QLineSeries* AddOutline(QChart* chart, const Ellipse& e, const QString& name, const QPen& pen) {
  auto* line = new QLineSeries;
  line->setName(name);
  line->setPen(pen);
  for (const auto& [x, y] : EllipseOutline(e, kOutlinePoints))
    line->append(x, y);
  AddToChart(chart, line);
  return line;
}

// Widens (never narrows) the axes to every point of every series.
void HoldEverything(QChart* chart) {
  QValueAxis* x = AxisOf(chart, Qt::Horizontal);
  QValueAxis* y = AxisOf(chart, Qt::Vertical);
  if (!x || !y) return;
  double xLow = x->min(), xHigh = x->max(), yLow = y->min(), yHigh = y->max();
  bool grew = false;
  for (QAbstractSeries* s : chart->series()) {
    auto* xy = qobject_cast<QXYSeries*>(s);
    if (!xy) continue;
    for (const QPointF& p : xy->points()) {
      // A coordinate that is NaN or infinite would ruin the range for the other points, so such a
      // point is passed over.
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
      if (p.x() < xLow || p.x() > xHigh || p.y() < yLow || p.y() > yHigh) grew = true;
      xLow = std::min(xLow, p.x()), xHigh = std::max(xHigh, p.x());
      yLow = std::min(yLow, p.y()), yHigh = std::max(yHigh, p.y());
    }
  }
  // When everything fits already, the ranges are left alone and with them the scales the chart was
  // made with.
  if (!grew) return;
  // Both axes get 4 % on each side even if only one grew. An axis of 0 to 100 stretched to 125
  // gets a margin of 5 and runs from -5 to 130 before rounding.
  const double mx = (xHigh - xLow) * 0.04, my = (yHigh - yLow) * 0.04;
  x->setRange(xLow - mx, xHigh + mx);
  y->setRange(yLow - my, yHigh + my);
  x->applyNiceNumbers();
  y->applyNiceNumbers();
}

}  // namespace

void AddScoresOverlays(QChart* chart, const PcaResult& r, bool outliersAvailable, int xFactor,
                       int yFactor, Descriptor colourBy, const ScoresOverlayChoice& choice) {
  if (r.FactorRows() < 2 || xFactor == yFactor) return;
  bool added = false;
  const double lx = r.Eigenvalues[xFactor], ly = r.Eigenvalues[yFactor];
  if (choice.modelRegion && outliersAvailable && lx > 0 && ly > 0) {
    const Ellipse e = HotellingEllipse(lx, ly, r.NumSamples, 0.95);
    if (std::isfinite(e.radiusU) && std::isfinite(e.radiusV)) {
      AddOutline(chart, e, QString::fromUtf8(kHotellingSeries),
                 QPen(QColor(40, 40, 40), 1.6, Qt::DashLine));
      added = true;
    }
  }
  if (choice.groupEllipses) {
    for (const SampleGroup& group : GroupSamples(r, colourBy)) {
      std::vector<double> x, y;
      for (int j : group.samples)
        x.push_back(r.Scores[xFactor][j]), y.push_back(r.Scores[yFactor][j]);
      const auto e = ConcentrationEllipse(x, y, 0.95);
      if (!e) continue;
      // The outline takes the colour of its group's points.
      QColor colour(100, 100, 100);
      for (QAbstractSeries* s : chart->series()) {
        auto* points = qobject_cast<QScatterSeries*>(s);
        if (points && points->name() == group.name) colour = points->color();
      }
      AddOutline(chart, *e, group.name + QString::fromUtf8(kConcentrationSuffix),
                 QPen(colour, 1.4, Qt::SolidLine));
      added = true;
    }
  }
  const AppliedModel* applied = choice.applied;
  if (applied && applied->scores.cols() >= std::max(xFactor, yFactor)) {
    auto* fresh = new QScatterSeries;
    fresh->setName(QString::fromLatin1(kScoresNewSamplesSeries));
    fresh->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    fresh->setMarkerSize(14);
    fresh->setColor(QColor(0, 0, 0, 0));
    fresh->setBorderColor(QColor(40, 120, 200));
    QStringList tips;
    for (Eigen::Index j = 0; j < applied->scores.rows(); ++j) {
      const double x = applied->scores(j, xFactor - 1), y = applied->scores(j, yFactor - 1);
      fresh->append(x, y);
      tips << QStringLiteral("New sample: %1\n%2: %3\n%4: %5")
                  .arg(DecodeBytes(applied->sampleNames[static_cast<std::size_t>(j)]),
                       DecodeBytes(r.FactorNames[xFactor]), QString::number(x, 'g', 6),
                       DecodeBytes(r.FactorNames[yFactor]), QString::number(y, 'g', 6));
    }
    AddToChart(chart, fresh);
    ShowTipsOnHover(fresh, tips);
    added = true;
  }
  if (!added) return;
  HoldEverything(chart);
  chart->legend()->setVisible(true);
  chart->legend()->setAlignment(Qt::AlignRight);
}

}  // namespace vantor
