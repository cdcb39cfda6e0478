// The samples in a plane of two factors as the scores and the biplot draw them,
// so that the two read alike: one graph per group of the colour descriptor
// (descriptor_groups.h) in the group's colour and shape, the descriptor's name
// as the legend's title; dashed zero lines beneath; axis ranges that hold every
// point and outline drawn, with a small margin.
#pragma once

#include <QString>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

// x[j - 1], y[j - 1] is sample j. Ungrouped, the one group "Samples" keeps its
// legend entry only when `nameUngrouped` (beside other marked series it tells
// them apart; alone it says nothing). New samples scored by a model are keyed
// by `samplesName` (their data file): the one group takes it as its name, the
// groups' legend title says it. The groups come back in the order drawn,
// group g in the colour and shape of style.groupMarker(g).
std::vector<SampleGroup> DrawSampleGroups(FigurePlot& plot, const PcaResult& result,
                                          Descriptor colourBy, const std::vector<double>& x,
                                          const std::vector<double>& y, bool nameUngrouped,
                                          const QString& samplesName = QString(),
                                          const DescriptorColumn* drawn = nullptr);

// Dashed lines through the origin under everything plotted; the horizontal one
// only when `horizontal` (a sample-number axis has no zero).
void AddZeroLines(FigurePlot& plot, bool horizontal);

// The labels naming each sample by its Sample descriptor.
std::vector<FigureLabel> SampleNameLabels(const PcaResult& result, const std::vector<double>& x,
                                          const std::vector<double>& y, double priority);

// The smallest region that holds every finite point added, widened by a margin
// so that nothing sits on the frame.
class PlaneBounds {
 public:
  void add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xLow_ = std::min(xLow_, x), xHigh_ = std::max(xHigh_, x);
    yLow_ = std::min(yLow_, y), yHigh_ = std::max(yHigh_, y);
  }
  void add(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
      add(x[i], y[i]);
  }
  QCPRange xRange() const { return Padded(xLow_, xHigh_); }
  QCPRange yRange() const { return Padded(yLow_, yHigh_); }

 private:
  static QCPRange Padded(double low, double high);
  double xLow_ = std::numeric_limits<double>::infinity(), xHigh_ = -xLow_, yLow_ = xLow_,
         yHigh_ = -xLow_;
};

}  // namespace vantor
