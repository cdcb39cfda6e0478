#include <algorithm>
#include <cmath>

#include "analysis/compute/variance_share.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Beyond this many factors the bars become unreadable; the figure shows the
// first ones and says so in a note (the exported table keeps them all).
constexpr int kMaxScreeFactors = 20;

// Kaiser's cut at eigenvalue 1 is a rule for unit-variance variables, whose
// eigenvalues average 1; after any other scaling it marks nothing.
bool UnitVariance(const PcaResult& result) {
  if (!result.Preprocessing) return result.NormaliseSD;
  const Method& method = result.Preprocessing->method;
  return method.scaling == Method::Scaling::Unit && method.centre;
}

QCPGraph* Line(FigurePlot& plot, QCPAxis* valueAxis, const QString& name, const QColor& colour,
               Qt::PenStyle style, QCPScatterStyle::ScatterShape marker) {
  QCPGraph* graph = plot.addGraph(plot.xAxis, valueAxis);
  graph->setName(name);
  graph->setPen(plot.style().pen(colour, 0.9, style));
  graph->setScatterStyle(
      QCPScatterStyle(marker, plot.style().pen(colour, 0.6), QBrush(colour), plot.style().mm(1.1)));
  return graph;
}

}  // namespace

void DrawScreeFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice&) {
  const int factors =
      result.NumFactors > 0 ? std::min(result.NumFactors, result.NumVars) : result.NumVars;
  const int shown = std::min(factors, kMaxScreeFactors);
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);
  const bool ownShares = ScoresHaveOwnShares(result);
  const bool uncentred = result.Preprocessing && !result.Preprocessing->method.centre;

  QStringList names;
  QVector<double> x, eigen, pct, cum;
  double largest = 0;
  for (int i = 1; i <= shown; ++i) {
    names << DecodeBytes(result.FactorNames[i]);
    x << i;
    eigen << result.Eigenvalues[i];
    pct << percent[i];
    cum << cumulative[i];
    largest = std::max(largest, result.Eigenvalues[i]);
  }
  plot.xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new NameTicker(names)));
  plot.xAxis->setLabel(QStringLiteral("Factor"));
  plot.xAxis->setRange(0.4, shown + 0.6);
  plot.xAxis->grid()->setVisible(false);
  plot.yAxis->setLabel(QString::fromStdString(result.FactorMeasure));
  plot.yAxis->setRange(0, std::max(largest, 1e-300) * 1.08);
  plot.yAxis2->setVisible(true);
  plot.yAxis2->setTickLabels(true);
  const QString share = ownShares   ? QStringLiteral("% of the correlation")
                        : uncentred ? QStringLiteral("% of sum of squares")
                                    : QStringLiteral("% of variance");
  plot.yAxis2->setLabel(QStringLiteral("%"));
  plot.yAxis2->setRange(0, 105);

  auto* bars = new QCPBars(plot.xAxis, plot.yAxis);
  bars->setName(QString::fromStdString(result.FactorMeasure));
  bars->setWidth(0.6);
  bars->setPen(plot.style().pen(QColor(90, 90, 90), 0.4));
  bars->setBrush(QColor(200, 200, 200));
  bars->setData(x, eigen, true);

  const QColor blue = OkabeIto(0), orange = OkabeIto(1);
  QCPGraph* percentLine =
      Line(plot, plot.yAxis2, share, blue, Qt::SolidLine, QCPScatterStyle::ssDisc);
  percentLine->setData(x, pct, true);
  QCPGraph* cumulativeLine = Line(plot, plot.yAxis2, QStringLiteral("Cumulative %1").arg(share),
                                  blue, Qt::DashLine, QCPScatterStyle::ssSquare);
  cumulativeLine->setData(x, cum, true);
  if (ownShares) {
    const TVector scores = PercentOfScoreVariance(result);
    const TVector scoresCumulative = CumulativePercent(scores, result.NumVars);
    QVector<double> s, sc;
    for (int i = 1; i <= shown; ++i) {
      s << scores[i];
      sc << scoresCumulative[i];
    }
    Line(plot, plot.yAxis2, QStringLiteral("% of the score variance"), orange, Qt::SolidLine,
         QCPScatterStyle::ssTriangle)
        ->setData(x, s, true);
    Line(plot, plot.yAxis2, QStringLiteral("Cumulative % of the score variance"), orange,
         Qt::DashLine, QCPScatterStyle::ssDiamond)
        ->setData(x, sc, true);
  }
  if (UnitVariance(result)) {
    auto* one = plot.addGraph(plot.xAxis, plot.yAxis);
    one->setName(QStringLiteral("Eigenvalue 1"));
    one->setPen(plot.style().pen(QColor(110, 110, 110), 0.6, Qt::DotLine));
    one->setData(QVector<double>{0.4, shown + 0.6}, QVector<double>{1.0, 1.0}, true);
    plot.yAxis->setRange(0, std::max(largest, 1.0) * 1.08);
  }
  if (shown < factors)
    plot.addNote(QStringLiteral("The first %1 of %2 factors.").arg(shown).arg(factors));

  // Hover: each factor's numbers, anywhere over its bar.
  std::vector<double> tipX, tipY;
  for (int i = 1; i <= shown; ++i) {
    tipX.push_back(i);
    tipY.push_back(result.Eigenvalues[i] / 2);
  }
  plot.setTips(std::move(tipX), std::move(tipY), [names, eigen, pct, cum, share](std::size_t i) {
    return QStringLiteral("%1\n%2: %3\n%4: %5 %\nCumulative: %6 %")
        .arg(names[static_cast<int>(i)], QStringLiteral("Eigenvalue"))
        .arg(eigen[static_cast<int>(i)], 0, 'g', 6)
        .arg(share)
        .arg(pct[static_cast<int>(i)], 0, 'f', 2)
        .arg(cum[static_cast<int>(i)], 0, 'f', 2);
  });
}

}  // namespace vantor
