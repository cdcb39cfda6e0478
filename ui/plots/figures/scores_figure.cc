#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/compute/ellipses.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/sample_points.h"
#include "ui/plots/figures/sample_tips.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// With one factor the samples stand along it at their numbers in file order,
// so that samples of equal score stay apart.
constexpr const char* kSampleNumberTitle = "Sample number";
constexpr const char* kHotellingName = "Hotelling T\u00B2 95 %";
constexpr const char* kGroupEllipsesNote =
    "Dashed ellipses: 95 % concentration of each group (\u03C7\u00B2, 2 d.f.)";

constexpr int kOutlinePoints = 120;
// Beyond this many, labels would only fill the plane; the placement keeps the
// first ones that find room.
constexpr std::size_t kMaxLabels = 2000;

// Sample numbers are whole: no tick between two samples.
class SampleNumberTicker : public MinusSignTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    const double step = QCPAxisTicker::getTickStep(range);
    if (step <= 1) return 1;
    return step == std::floor(step) ? step : std::floor(step);
  }
  int getSubTickCount(double) override { return 0; }
};

QCPCurve* Outline(FigurePlot& plot, const Ellipse& e, const QPen& pen, PlaneBounds& bounds) {
  QVector<double> x, y;
  for (const auto& [px, py] : EllipseOutline(e, kOutlinePoints)) {
    x.push_back(px);
    y.push_back(py);
    bounds.add(px, py);
  }
  auto* curve = new QCPCurve(plot.xAxis, plot.yAxis);
  curve->setPen(pen);
  curve->setBrush(Qt::NoBrush);
  curve->setData(x, y);
  return curve;
}

QString NewSampleTip(const QString& kind, const std::string& name, const QString& xName, double x,
                     const QString& yName, double y, bool single) {
  QString text = QStringLiteral("%1: %2\n%3: %4").arg(kind, DecodeBytes(name), xName, TipNumber(x));
  if (!single) text += QStringLiteral("\n%1: %2").arg(yName, TipNumber(y));
  return text;
}

}  // namespace

void DrawScoresFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  const bool single = result.FactorRows() == 1;
  const int xf = choice.xFactor;
  const int yf = single ? xf : choice.yFactor;
  const int n = result.NumSamples;
  std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) {
    x[static_cast<std::size_t>(j - 1)] = result.Scores[xf][j];
    y[static_cast<std::size_t>(j - 1)] = single ? j : result.Scores[yf][j];
  }
  const AppliedModel* applied = choice.applied;
  const bool withApplied =
      applied && applied->scores.cols() >= std::max(xf, yf) && applied->scores.rows() > 0;

  plot.xAxis->setLabel(FactorAxisTitle(result, xf));
  plot.yAxis->setLabel(single ? QString::fromLatin1(kSampleNumberTitle)
                              : FactorAxisTitle(result, yf));
  if (single) plot.yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new SampleNumberTicker));
  AddZeroLines(plot, !single);

  PlaneBounds bounds;
  bounds.add(x, y);
  const std::vector<SampleGroup> groups = DrawSampleGroups(
      plot, result, choice.colourBy, x, y, withApplied, choice.samplesName, choice.drawnRegions);

  // The ellipses belong to a plane of two different factors.
  const bool plane = !single && xf != yf;
  const double lx = result.Eigenvalues[xf], ly = result.Eigenvalues[yf];
  if (plane && choice.modelEllipse && choice.outliers && lx > 0 && ly > 0) {
    const Ellipse e = HotellingEllipse(lx, ly, n, 0.95);
    if (std::isfinite(e.radiusU) && std::isfinite(e.radiusV)) {
      QCPCurve* curve = Outline(plot, e, plot.style().pen(QColor(60, 60, 60), 0.6), bounds);
      curve->setName(QString::fromUtf8(kHotellingName));
    }
  }
  if (plane && choice.groupEllipses) {
    bool drawn = false;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      std::vector<double> gx, gy;
      for (int j : groups[g].samples) {
        gx.push_back(x[static_cast<std::size_t>(j - 1)]);
        gy.push_back(y[static_cast<std::size_t>(j - 1)]);
      }
      const std::optional<Ellipse> e = ConcentrationEllipse(gx, gy, 0.95);
      if (!e || !std::isfinite(e->radiusU) || !std::isfinite(e->radiusV)) continue;
      // Keyed by the colour of the group's points, which the legend names.
      const QPen pen = plot.style().pen(OkabeIto(static_cast<int>(g)), 0.6, Qt::DashLine);
      Outline(plot, *e, pen, bounds)->removeFromLegend();
      drawn = true;
    }
    if (drawn) plot.addNote(QString::fromUtf8(kGroupEllipsesNote));
  }

  std::vector<double> newX, newY;
  if (withApplied) {
    for (Eigen::Index j = 0; j < applied->scores.rows(); ++j) {
      newX.push_back(applied->scores(j, xf - 1));
      // One factor: the new samples follow the model's own in number.
      newY.push_back(single ? static_cast<double>(n + 1 + j) : applied->scores(j, yf - 1));
    }
    QCPGraph* fresh = plot.addGraph(plot.xAxis, plot.yAxis);
    fresh->setName(QString::fromStdString(applied->name));
    fresh->setLineStyle(QCPGraph::lsNone);
    const QColor ink(40, 40, 40);
    fresh->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCrossCircle,
                                           plot.style().pen(ink, 0.5), Qt::NoBrush,
                                           plot.style().markerSize() * 1.2));
    fresh->setData(QVector<double>(newX.begin(), newX.end()),
                   QVector<double>(newY.begin(), newY.end()));
    bounds.add(newX, newY);
  }

  const QCPRange xRange = bounds.xRange(), yRange = bounds.yRange();
  plot.xAxis->setRange(xRange);
  plot.yAxis->setRange(yRange);
  if (choice.equalScales && plane) plot.setEqualScales(xRange, yRange);

  std::vector<double> allX = x, allY = y;
  allX.insert(allX.end(), newX.begin(), newX.end());
  allY.insert(allY.end(), newY.begin(), newY.end());
  if (choice.sampleLabels) {
    std::vector<FigureLabel> labels = SampleNameLabels(result, x, y, 0);
    for (std::size_t i = 0; i < newX.size() && i < applied->sampleNames.size(); ++i) {
      if (std::isfinite(newX[i]) && std::isfinite(newY[i]))
        labels.push_back({newX[i], newY[i], DecodeBytes(applied->sampleNames[i]), 0});
    }
    plot.setLabels(std::move(labels), kMaxLabels);
  }
  plot.setObstacles(allX, allY);

  // Texts made on demand from what they need, so the figure keeps no result.
  std::shared_ptr<const PcaResult> source = SampleTipSource(result, xf, yf);
  std::vector<std::string> newNames;
  QString kind;
  if (withApplied) {
    newNames = applied->sampleNames;
    kind = QString::fromStdString(applied->oneName);
  }
  const QString xName = FactorName(result, xf);
  const QString yName = FactorName(result, yf);
  plot.setTips(std::move(allX), std::move(allY),
               [source, kind, newNames = std::move(newNames), newX = std::move(newX),
                newY = std::move(newY), xf, yf, xName, yName, single](std::size_t i) {
                 const auto own = static_cast<std::size_t>(source->NumSamples);
                 if (i < own) return SampleTip(*source, static_cast<int>(i) + 1, xf, yf);
                 const std::size_t k = i - own;
                 const std::string name = k < newNames.size() ? newNames[k] : std::string();
                 return NewSampleTip(kind, name, xName, newX[k], yName, newY[k], single);
               });
}

}  // namespace vantor
