#include <QSharedPointer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/compute/mass_from_name.h"
#include "analysis/output/result_tables.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Sticks at variable numbers stand at whole positions, so a tick between two
// of them would name no variable.
class WholeNumberTicker : public MinusSignTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    return std::max(1.0, std::ceil(MinusSignTicker::getTickStep(range)));
  }
  int getSubTickCount(double) override { return 0; }
};

// The stick bodies are obstacles too, as points this far apart (in parts of
// the y range), so that a name set beside a tip cannot lie across a
// neighbouring stick of a dense spectrum; closer than a label's height at
// any size the figure is drawn. The cap keeps a spectrum of many thousand
// variables near-linear.
constexpr double kBodyStepsPerRange = 64;
constexpr std::size_t kMaxBodyPoints = 200000;

QString WithMinus(QString text) {
  return text.replace(QLatin1Char('-'), QChar(0x2212));
}

}  // namespace

void DrawLoadingsFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  const FigureStyle& style = plot.style();
  const int factor = choice.factor;
  const int count = result.NumVars;
  const TVector& row = result.Eigenvectors[factor];
  const std::optional<std::vector<double>> masses = MassesOfVariables(result);

  // Index i is variable i + 1, in file order.
  std::vector<double> x(static_cast<std::size_t>(count)), y(x.size());
  double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
  for (int v = 1; v <= count; ++v) {
    const std::size_t i = static_cast<std::size_t>(v - 1);
    x[i] = masses ? (*masses)[static_cast<std::size_t>(v)] : double(v);
    y[i] = row[v];
    if (i == 0) xLow = xHigh = x[i];
    xLow = std::min(xLow, x[i]);
    xHigh = std::max(xHigh, x[i]);
    if (std::isfinite(y[i])) {
      yLow = std::min(yLow, y[i]);
      yHigh = std::max(yHigh, y[i]);
    }
  }

  if (masses) {
    const double margin = std::max((xHigh - xLow) * 0.03, 0.5);
    plot.xAxis->setRange(std::max(0.0, xLow - margin), xHigh + margin);
    plot.xAxis->setLabel(QStringLiteral("m/z"));
  } else {
    const double margin = std::max(0.5, (count - 1) * 0.02);
    plot.xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new WholeNumberTicker));
    plot.xAxis->setRange(1 - margin, count + margin);
    plot.xAxis->setLabel(QStringLiteral("Variable number"));
  }
  // Head room on the side of each sign for the names at its tips; a side with
  // no stick keeps only a little, so the zero line stays clear of the frame.
  const double span = yHigh - yLow > 0 ? yHigh - yLow : 1.0;
  plot.yAxis->setRange(yLow - span * (yLow < 0 ? 0.16 : 0.04),
                       yHigh + span * (yHigh > 0 ? 0.16 : 0.04));
  plot.yAxis->setLabel(QStringLiteral("Loading on %1").arg(FactorName(result, factor)));
  plot.xAxis->grid()->setVisible(false);
  plot.setLegendShown(false);

  auto* zero = new QCPItemStraightLine(&plot);
  zero->point1->setCoords(0, 0);
  zero->point2->setCoords(1, 0);
  zero->setPen(style.pen(QColor(150, 150, 150), 0.5));
  zero->setSelectable(false);

  QCPGraph* sticks = plot.addGraph(plot.xAxis, plot.yAxis);
  sticks->setName(QStringLiteral("Loadings"));
  sticks->setLineStyle(QCPGraph::lsImpulse);
  sticks->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
  sticks->setPen(style.pen(QColor(40, 40, 40), 0.5));
  sticks->setAdaptiveSampling(true);
  sticks->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()));

  std::vector<double> obstacleX = x, obstacleY = y;
  const double step = span / kBodyStepsPerRange;
  const std::size_t perStick = std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(kBodyStepsPerRange),
                               kMaxBodyPoints / std::max<std::size_t>(1, x.size())));
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!std::isfinite(y[i])) continue;
    const std::size_t along = std::min(perStick, static_cast<std::size_t>(std::fabs(y[i]) / step));
    for (std::size_t k = 1; k <= along; ++k) {
      obstacleX.push_back(x[i]);
      obstacleY.push_back(y[i] * (1.0 - static_cast<double>(k) / static_cast<double>(along + 1)));
    }
  }
  plot.setObstacles(std::move(obstacleX), std::move(obstacleY));

  std::vector<FigureLabel> labels;
  for (int v : NamedLoadings(result, factor, choice.labelCount)) {
    const std::size_t i = static_cast<std::size_t>(v - 1);
    labels.push_back({x[i], y[i], DecodeBytes(result.VarNames[v]), std::fabs(y[i])});
  }
  const std::size_t shown = labels.size();
  plot.setLabels(std::move(labels), shown);

  // The tips keep their own copies: a view redraws long after this returns.
  plot.setTips(x, y, [names = result.VarNames, loadings = y, masses](std::size_t i) {
    QString text = DecodeBytes(names[i + 1]);
    if (masses)
      text += QStringLiteral("\nm/z: %1").arg(QString::fromStdString(NumberText((*masses)[i + 1])));
    return text + QStringLiteral("\nLoading: %1")
                      .arg(WithMinus(QString::fromStdString(NumberText(loadings[i]))));
  });
}

}  // namespace vantor
