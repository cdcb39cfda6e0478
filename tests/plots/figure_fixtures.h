// What the figure tests share: a figure drawn and laid out at the size of an
// 85 mm column, the texts it shows, and made-up results of any size.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <string>
#include <vector>

#include "analysis/compute/compute_pca.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

// 85 mm at 4 units per point, and three quarters of it.
inline const QSize kColumnSize(964, 723);

inline void DrawLaidOut(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice) {
  DrawFigure(plot, result, choice);
  plot.layOutAt(kColumnSize);
}

// The text rows around the axis rect: legend title, notes, title.
inline QStringList LayoutTexts(const FigurePlot& plot) {
  QStringList texts;
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
    if (auto* text = qobject_cast<QCPTextElement*>(element)) texts << text->text();
  return texts;
}

// The names of the plottables the legend lists, in its order.
inline QStringList LegendNames(const FigurePlot& plot) {
  QStringList names;
  for (int i = 0; i < plot.legend->itemCount(); ++i)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
      names << item->plottable()->name();
  return names;
}

// The point labels placed at the last layout.
inline QStringList LabelTexts(FigurePlot& plot) {
  QStringList texts;
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) texts << text->text();
  return texts;
}

// Every text the figure writes: axis titles, tick labels, legend, rows, labels.
inline QStringList FigureTexts(FigurePlot& plot) {
  QStringList texts = LayoutTexts(plot) + LegendNames(plot) + LabelTexts(plot);
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
    texts << axis->label();
    for (const QString& tick : axis->tickVectorLabels())
      texts << tick;
  }
  return texts;
}

template <class T>
std::vector<T*> PlottablesOf(FigurePlot& plot) {
  std::vector<T*> found;
  for (int i = 0; i < plot.plottableCount(); ++i)
    if (auto* p = qobject_cast<T*>(plot.plottable(i))) found.push_back(p);
  return found;
}

// At least `atLeast` texts in the laid-out figure, none elided or in rich
// text, and no tick label with a hyphen for a minus.
inline void ExpectWholePlainTexts(FigurePlot& plot, int atLeast) {
  const QStringList texts = FigureTexts(plot);
  EXPECT_GT(texts.size(), atLeast);
  for (const QString& text : texts) {
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
  }
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis})
    for (const QString& tick : axis->tickVectorLabels())
      EXPECT_FALSE(tick.contains(QLatin1Char('-'))) << tick.toStdString();
}

inline QCPGraph* GraphNamed(FigurePlot& plot, const QString& name) {
  for (QCPGraph* graph : PlottablesOf<QCPGraph>(plot))
    if (graph->name() == name) return graph;
  return nullptr;
}

// A centred method run on normal noise with a few directions of spread,
// samples named "s1" ..., groups "G1" ... "G<groups>" in the Comment in turn.
inline PcaResult NoiseResult(int samples, int variables, int groups, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 1);
  DataSet d;
  d.NumSamples = samples;
  d.NumVars = variables;
  SizeMatrix(d.Values, variables, samples);
  d.VarNames.assign(static_cast<std::size_t>(variables) + 1, "");
  for (int v = 1; v <= variables; ++v)
    d.VarNames[static_cast<std::size_t>(v)] = "m" + std::to_string(v);
  d.FileNames = d.Ions = d.Samples = d.Comments = TStrVector(static_cast<std::size_t>(samples) + 1);
  for (int j = 1; j <= samples; ++j) {
    const auto at = static_cast<std::size_t>(j);
    d.FileNames[at] = "f" + std::to_string(j) + ".ita";
    d.Ions[at] = "+";
    d.Samples[at] = "s" + std::to_string(j);
    d.Comments[at] = "G" + std::to_string((j - 1) % groups + 1);
    const double a = 3 * noise(random), b = 1.5 * noise(random);
    for (int v = 1; v <= variables; ++v)
      d.Values[v][j] = 100 + a * std::sin(v) + b * std::cos(2.0 * v) + 0.3 * noise(random);
  }
  Method method;
  method.scaling = Method::Scaling::Centre;
  PcaOptions options;
  options.Analysis = method;
  return ComputePca(d, options).Result;
}

}  // namespace vantor
