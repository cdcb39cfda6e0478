#include "ui/plots/spectrum_panel.h"

#include <algorithm>
#include <cmath>

#include "analysis/compute/mass_from_name.h"
#include "ui/text_decoding.h"

namespace vantor {

void DrawSpectrumSticks(FigurePlot& plot, const PcaResult& result, const TVector& values,
                        const QString& what) {
  plot.clearFigure();
  plot.setLegendShown(false);
  const std::optional<std::vector<double>> masses = MassesOfVariables(result);
  QVector<double> x, y;
  double high = 0;
  for (int v = 1; v <= result.NumVars && static_cast<std::size_t>(v) < values.size(); ++v) {
    x.push_back(masses ? (*masses)[static_cast<std::size_t>(v)] : double(v));
    y.push_back(values[static_cast<std::size_t>(v)]);
    if (std::isfinite(y.back())) high = std::max(high, y.back());
  }
  QCPGraph* sticks = plot.addGraph(plot.xAxis, plot.yAxis);
  sticks->setName(what);
  sticks->setLineStyle(QCPGraph::lsImpulse);
  sticks->setPen(plot.style().pen(QColor(40, 40, 40), 0.5));
  sticks->setData(x, y, true);
  if (!x.isEmpty()) {
    const double low = *std::min_element(x.begin(), x.end());
    const double top = *std::max_element(x.begin(), x.end());
    const double margin = std::max((top - low) * 0.03, 0.5);
    plot.xAxis->setRange(low - margin, top + margin);
  }
  plot.yAxis->setRange(0, high > 0 ? high * 1.08 : 1);
  plot.xAxis->setLabel(masses ? QStringLiteral("m/z") : QStringLiteral("Variable number"));
  plot.yAxis->setLabel(what);
  plot.xAxis->grid()->setVisible(false);
  std::vector<double> tx(x.begin(), x.end()), ty(y.begin(), y.end());
  // The tips keep their own copies: a view redraws long after this returns.
  QStringList names;
  for (int v = 1; v <= static_cast<int>(tx.size()); ++v)
    names << DecodeBytes(result.VarNames[static_cast<std::size_t>(v)]);
  plot.setTips(tx, ty, [names](std::size_t i) { return names.value(static_cast<int>(i)); });
  plot.setHomeRanges();
}

}  // namespace vantor
