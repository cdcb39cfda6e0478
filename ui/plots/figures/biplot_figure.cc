#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/compute/biplot.h"
#include "analysis/output/result_tables.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/sample_points.h"
#include "ui/plots/figures/sample_tips.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

constexpr std::size_t kMaxLabels = 2000;
// Variables are what a biplot is read for: their names find room before the
// samples' do.
constexpr double kVariablePriority = 1;
// Up to this many variables every arrow has its head.
constexpr std::size_t kAllHeads = 40;
// Where along an arrow (from the origin) labels find an obstacle.
constexpr double kShaftObstacles[] = {0.3, 0.5, 0.65, 0.75, 0.82, 0.88, 0.93, 0.97};

}  // namespace

void DrawBiplotFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  const int xf = choice.xFactor, yf = choice.yFactor;
  const int n = result.NumSamples, vars = result.NumVars;
  std::vector<double> sx, sy, lx, ly;
  for (int j = 1; j <= n; ++j) {
    sx.push_back(result.Scores[xf][j]);
    sy.push_back(result.Scores[yf][j]);
  }
  for (int v = 1; v <= vars; ++v) {
    lx.push_back(result.Eigenvectors[xf][v]);
    ly.push_back(result.Eigenvectors[yf][v]);
  }
  const double scale = BiplotScale(sx, sy, lx, ly);
  std::vector<double> ex, ey;  // the arrows' ends
  for (int v = 0; v < vars; ++v) {
    ex.push_back(scale * lx[static_cast<std::size_t>(v)]);
    ey.push_back(scale * ly[static_cast<std::size_t>(v)]);
  }

  plot.xAxis->setLabel(FactorAxisTitle(result, xf));
  plot.yAxis->setLabel(FactorAxisTitle(result, yf));
  AddZeroLines(plot, true);
  DrawSampleGroups(plot, result, choice.colourBy, sx, sy, false, QString(), choice.drawnRegions);

  // The named variables first: they decide which arrows carry a head.
  const std::vector<int> named = LargestContributions(lx, ly, choice.labelCount);
  std::vector<bool> isNamed(ex.size(), false);
  for (int v : named)
    isNamed[static_cast<std::size_t>(v)] = true;
  const bool manyArrows = ex.size() > kAllHeads;

  // Over the points, so that a dense cloud hides no named arrow.
  const QPen arrowPen = plot.style().pen(QColor(90, 90, 90), 0.5);
  const QPen quietPen = plot.style().pen(QColor(175, 175, 175), 0.35);
  const QCPLineEnding head(QCPLineEnding::esSpikeArrow, plot.style().pt(3), plot.style().pt(4));
  // Among many arrows the heads would merge into one dark band; there only
  // the named ones keep theirs, and the others step back.
  for (bool loud : {false, true}) {
    for (std::size_t v = 0; v < ex.size(); ++v) {
      // A variable the plane does not carry has no direction to point in.
      if (!(std::hypot(ex[v], ey[v]) > 0) || loud != (!manyArrows || isNamed[v])) continue;
      auto* arrow = new QCPItemLine(&plot);
      arrow->setPen(loud ? arrowPen : quietPen);
      // Quiet arrows lie beneath the samples (the grid's layer lies under the
      // plottables), the named ones over them.
      if (!loud) arrow->setLayer(QStringLiteral("grid"));
      if (loud) arrow->setHead(head);
      arrow->setSelectable(false);
      arrow->start->setCoords(0, 0);
      arrow->end->setCoords(ex[v], ey[v]);
    }
  }
  QString factor = QString::fromStdString(SignificantText(scale, 3));
  factor.replace(QLatin1Char('-'), QChar(0x2212));
  plot.addNote(QStringLiteral("Arrows: loadings of the variables \u00D7 %1").arg(factor));

  PlaneBounds bounds;
  bounds.add(0, 0);
  bounds.add(sx, sy);
  bounds.add(ex, ey);
  const QCPRange xRange = bounds.xRange(), yRange = bounds.yRange();
  plot.xAxis->setRange(xRange);
  plot.yAxis->setRange(yRange);
  // Angles between arrows are what a biplot shows: one scale for both axes.
  plot.setEqualScales(xRange, yRange);

  std::vector<FigureLabel> labels;
  for (int v : named) {
    const auto i = static_cast<std::size_t>(v);
    if (!(std::hypot(ex[i], ey[i]) > 0)) continue;
    labels.push_back({ex[i], ey[i], DecodeBytes(result.VarNames[v + 1]), kVariablePriority});
  }
  if (choice.sampleLabels) {
    std::vector<FigureLabel> names = SampleNameLabels(result, sx, sy, 0);
    labels.insert(labels.end(), names.begin(), names.end());
  }
  plot.setLabels(std::move(labels), kMaxLabels);
  std::vector<double> allX = sx, allY = sy;
  allX.insert(allX.end(), ex.begin(), ex.end());
  allY.insert(allY.end(), ey.begin(), ey.end());
  // Labels keep off the arrows too, most of all near the heads, where a name
  // written on the wrong side of its tip would lie along its own shaft.
  std::vector<double> obstacleX = allX, obstacleY = allY;
  for (std::size_t v = 0; v < ex.size(); ++v) {
    for (double along : kShaftObstacles) {
      obstacleX.push_back(along * ex[v]);
      obstacleY.push_back(along * ey[v]);
    }
  }
  plot.setObstacles(std::move(obstacleX), std::move(obstacleY));

  // Samples, then the arrows' tips.
  std::shared_ptr<const PcaResult> source = SampleTipSource(result, xf, yf);
  QStringList varNames;
  for (int v = 1; v <= vars; ++v)
    varNames << DecodeBytes(result.VarNames[v]);
  const QString xName = FactorName(result, xf);
  const QString yName = FactorName(result, yf);
  plot.setTips(std::move(allX), std::move(allY),
               [source, varNames, lx = std::move(lx), ly = std::move(ly), xf, yf, xName,
                yName](std::size_t i) {
                 const auto own = static_cast<std::size_t>(source->NumSamples);
                 if (i < own) return SampleTip(*source, static_cast<int>(i) + 1, xf, yf);
                 const std::size_t v = i - own;
                 return QStringLiteral("Variable: %1\n%2 loading: %3\n%4 loading: %5")
                     .arg(varNames[static_cast<int>(v)], xName, TipNumber(lx[v]), yName,
                          TipNumber(ly[v]));
               });
}

}  // namespace vantor
