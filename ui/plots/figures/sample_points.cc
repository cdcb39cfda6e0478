#include "ui/plots/figures/sample_points.h"

#include "ui/text_decoding.h"

namespace vantor {

namespace {

constexpr double kMargin = 0.05;  // of the span, on each side

}  // namespace

std::vector<SampleGroup> DrawSampleGroups(FigurePlot& plot, const PcaResult& result,
                                          Descriptor colourBy, const std::vector<double>& x,
                                          const std::vector<double>& y, bool nameUngrouped,
                                          const QString& samplesName,
                                          const DescriptorColumn* drawn) {
  std::vector<SampleGroup> groups = GroupSamples(result, colourBy, drawn);
  const bool grouped = colourBy != Descriptor::None;
  if (!samplesName.isEmpty()) {
    nameUngrouped = true;
    if (!grouped && !groups.empty()) groups.front().name = samplesName;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    QVector<double> keys, values;
    keys.reserve(static_cast<int>(groups[g].samples.size()));
    values.reserve(static_cast<int>(groups[g].samples.size()));
    for (int j : groups[g].samples) {
      keys.push_back(x[static_cast<std::size_t>(j - 1)]);
      values.push_back(y[static_cast<std::size_t>(j - 1)]);
    }
    QCPGraph* graph = plot.addGraph(plot.xAxis, plot.yAxis);
    graph->setName(groups[g].name);
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(
        FigureStyle::forCount(plot.style().groupMarker(static_cast<int>(g)), x.size()));
    graph->setAdaptiveSampling(true);
    graph->setData(keys, values);
    if (!grouped && !nameUngrouped) graph->removeFromLegend();
  }
  if (grouped) {
    const QStringList captions = DescriptorCaptions(result, drawn);
    const QString caption = captions.value(static_cast<int>(colourBy));
    plot.setLegendTitle(
        samplesName.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, samplesName));
  }
  return groups;
}

void AddZeroLines(FigurePlot& plot, bool horizontal) {
  auto line = [&](QPointF a, QPointF b) {
    auto* zero = new QCPItemStraightLine(&plot);
    // The grid's layer lies beneath the plottables, whatever order they come in.
    zero->setLayer(QStringLiteral("grid"));
    zero->setPen(plot.style().zeroPen());
    zero->setSelectable(false);
    zero->point1->setCoords(a);
    zero->point2->setCoords(b);
  };
  line(QPointF(0, 0), QPointF(0, 1));
  if (horizontal) line(QPointF(0, 0), QPointF(1, 0));
}

std::vector<FigureLabel> SampleNameLabels(const PcaResult& result, const std::vector<double>& x,
                                          const std::vector<double>& y, double priority) {
  std::vector<FigureLabel> labels;
  labels.reserve(x.size());
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    labels.push_back({x[i], y[i], DecodeBytes(result.Samples[i + 1]), priority});
  }
  return labels;
}

QCPRange PlaneBounds::Padded(double low, double high) {
  if (!(low <= high)) return QCPRange(-1, 1);
  double margin = (high - low) * kMargin;
  if (!(margin > 0)) margin = std::max(std::fabs(high) * 0.1, 1.0);
  return QCPRange(low - margin, high + margin);
}

}  // namespace vantor
