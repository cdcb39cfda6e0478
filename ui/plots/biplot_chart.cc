#include "ui/plots/biplot_chart.h"

#include <QGraphicsPolygonItem>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/compute/biplot.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/point_tips.h"
#include "ui/plots/scores_chart.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

struct Plane {
  std::vector<double> sx, sy, lx, ly;
};

// The result's arrays count factors, samples and variables from 1, while the plane's vectors count
// from 0: sample j is at sx[j - 1], variable v at lx[v - 1].
Plane PlaneOf(const PcaResult& r, int xFactor, int yFactor) {
  Plane p;
  for (int j = 1; j <= r.NumSamples; ++j)
    p.sx.push_back(r.Scores[xFactor][j]), p.sy.push_back(r.Scores[yFactor][j]);
  for (int v = 1; v <= r.NumVars; ++v)
    p.lx.push_back(r.Eigenvectors[xFactor][v]), p.ly.push_back(r.Eigenvectors[yFactor][v]);
  return p;
}

// Heads drawn in pixels, so they keep their shape whatever the axes' scales;
// they follow the plot area like the labels do.
void AddArrowHeads(QChart* chart, QLineSeries* series, const std::vector<QPointF>& ends,
                   QColor colour) {
  auto heads = std::make_shared<std::vector<QGraphicsPolygonItem*>>();
  for (std::size_t i = 0; i < ends.size(); ++i) {
    auto* head = new QGraphicsPolygonItem(chart);
    head->setBrush(colour);
    head->setPen(Qt::NoPen);
    head->setZValue(6);
    heads->push_back(head);
  }
  // Holds its own copy of the end points, since the caller's vector is gone when the plot area
  // changes later. The head items belong to the chart.
  auto place = [chart, series, ends, heads] {
    const QPointF origin = chart->mapToPosition(QPointF(0, 0), series);
    // The pixel of slack keeps a head whose tip lies right on the border of the plot area.
    const QRectF area = chart->plotArea().adjusted(-1, -1, 1, 1);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const QPointF tip = chart->mapToPosition(ends[i], series);
      const QPointF along = tip - origin;
      const double length = std::hypot(along.x(), along.y());
      QGraphicsPolygonItem* head = (*heads)[i];
      // An arrow of 6 pixels or less gets no head; this also keeps the division by length below
      // away from zero.
      head->setVisible(length > 6 && area.contains(tip));
      if (!head->isVisible()) continue;
      // u points along the arrow and n across it. For a tip at (100, 50) pointing right, the base
      // corners are (92, 53.5) and (92, 46.5).
      const QPointF u = along / length, n(-u.y(), u.x());
      head->setPolygon(
          QPolygonF(QList<QPointF>{tip, tip - 8 * u + 3.5 * n, tip - 8 * u - 3.5 * n}));
    }
  };
  QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
  place();
}

}  // namespace

double BiplotArrowScale(const PcaResult& r, int xFactor, int yFactor) {
  const Plane p = PlaneOf(r, xFactor, yFactor);
  return BiplotScale(p.sx, p.sy, p.lx, p.ly);
}

QChart* MakeBiplotChart(const PcaResult& r, int xFactor, int yFactor, int labelCount) {
  const Plane p = PlaneOf(r, xFactor, yFactor);
  const double scale = BiplotScale(p.sx, p.sy, p.lx, p.ly);
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Biplot"));
  auto* xAxis = new QValueAxis;
  auto* yAxis = new QValueAxis;
  const QString stretch =
      QStringLiteral("; arrows: loadings \u00D7 %1").arg(QString::number(scale, 'g', 4));
  xAxis->setTitleText(FactorAxisTitle(r, xFactor) + stretch);
  yAxis->setTitleText(FactorAxisTitle(r, yFactor) + stretch);
  // The axes must be in the chart before ChartLabels is built, because its constructor connects
  // only to the axes it finds there.
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);

  const QColor arrowColour(200, 70, 50);
  // One polyline draws all arrows by returning to the origin after each end: two variables give 0,
  // e1, 0, e2, 0. The end of variable v, counted from 0, is therefore point 2v + 1.
  auto* arrows = new QLineSeries;
  arrows->setName(QString::fromLatin1(kBiplotArrowsSeries));
  arrows->setPen(QPen(arrowColour, 1.2));
  std::vector<QPointF> ends;
  for (std::size_t v = 0; v < p.lx.size(); ++v) {
    const QPointF end(scale * p.lx[v], scale * p.ly[v]);
    arrows->append(0, 0);
    arrows->append(end);
    ends.push_back(end);
  }
  arrows->append(0, 0);
  chart->addSeries(arrows);
  arrows->attachAxis(xAxis);
  arrows->attachAxis(yAxis);

  auto* samples = new QScatterSeries;
  samples->setName(QString::fromLatin1(kBiplotSamplesSeries));
  samples->setMarkerSize(8);
  samples->setColor(QColor(50, 110, 180));
  samples->setBorderColor(QColor(50, 110, 180).darker(130));
  QStringList tips;
  for (int j = 1; j <= r.NumSamples; ++j) {
    samples->append(p.sx[j - 1], p.sy[j - 1]);
    // Filled in step with the points, so tip and point share an index.
    tips << ScoreToolTip(r, j, xFactor, yFactor);
  }
  chart->addSeries(samples);
  samples->attachAxis(xAxis);
  samples->attachAxis(yAxis);
  ShowTipsOnHover(samples, tips);

  // Arrows that point alike would print their names over each other; the
  // smaller give way (they come largest first).
  auto* labels = new ChartLabels(chart, true);
  // The indices count from 0, as `ends` does, but VarNames counts from 1, hence v + 1. Arrows
  // pointing down get their name below the tip, away from the shaft.
  for (int v : LargestContributions(p.lx, p.ly, labelCount)) {
    labels->add(arrows, ends[static_cast<std::size_t>(v)], DecodeBytes(r.VarNames[v + 1]),
                ends[static_cast<std::size_t>(v)].y() < 0);
  }

  // Limits symmetric about the origin, where every arrow starts.
  double reachX = 0, reachY = 0;
  for (std::size_t j = 0; j < p.sx.size(); ++j)
    reachX = std::max(reachX, std::fabs(p.sx[j])), reachY = std::max(reachY, std::fabs(p.sy[j]));
  for (const QPointF& end : ends)
    reachX = std::max(reachX, std::fabs(end.x())), reachY = std::max(reachY, std::fabs(end.y()));
  // A largest distance of 5 gives limits of ±5.6, leaving room around the outermost point. If all
  // values are zero, 1.0 avoids an axis of no length.
  reachX = reachX > 0 ? reachX * 1.12 : 1.0;
  reachY = reachY > 0 ? reachY * 1.12 : 1.0;
  xAxis->setRange(-reachX, reachX);
  yAxis->setRange(-reachY, reachY);
  xAxis->applyNiceNumbers();
  yAxis->applyNiceNumbers();
  // Comes after the ranges are final: the heads are placed at once and afterwards follow only plot
  // area changes, not range changes.
  AddArrowHeads(chart, arrows, ends, arrowColour);
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  return chart;
}

}  // namespace vantor
