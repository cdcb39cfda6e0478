// The labels of crowded figures, measured: on the scores with every sample
// named and on the influence figure with many samples beyond a limit, no label
// box overlaps another, none leaves the plane and none covers a drawn point,
// at the printed size and again after a zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "figure_probe.h"
#include "sample_result.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

// A method run of 200 samples of 12 variables on two latent factors, 24 of
// them with a large residual of the same size off the model's plane: they
// stand together beyond the Q limits, all to be named at once.
PcaResult CrowdedOutliers() {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 1);
  DataSet d;
  d.NumSamples = 200;
  d.NumVars = 12;
  SizeMatrix(d.Values, d.NumVars, d.NumSamples);
  SizeStrVector(d.VarNames, d.NumVars);
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, d.NumSamples);
  for (int v = 1; v <= d.NumVars; ++v)
    d.VarNames[v] = "v" + std::to_string(v);
  for (int j = 1; j <= d.NumSamples; ++j) {
    const bool odd = j > 176;
    d.Samples[j] = (odd ? "outlying-sample-" : "sample-") + std::to_string(j);
    d.FileNames[j] = "f" + std::to_string(j) + ".ita";
    d.Ions[j] = "+";
    const double a = 10 * noise(random), b = 5 * noise(random);
    for (int v = 1; v <= d.NumVars; ++v) {
      const double model = 100 + a * std::cos(v) + b * std::sin(2 * v);
      const double off = odd ? ((v + j) % 2 ? 6.0 : -6.0) : 0.0;
      d.Values[v][j] = model + off + 0.5 * noise(random);
    }
  }
  Method method;
  method.scaling = Method::Scaling::Centre;
  PcaOptions options;
  options.Analysis = method;
  return ComputePca(d, options).Result;
}

// Each kept label against the plane, the other labels and every point drawn.
void ExpectClearLabels(FigurePlot& plot, const std::vector<QPointF>& points, const char* what) {
  const std::vector<QRectF> boxes = plot.labelBoxes();
  const QRectF plane = plot.axisRect()->rect();
  const double radius = plot.style().markerSize() / 2;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    SCOPED_TRACE(testing::Message() << what << ", label " << i);
    EXPECT_TRUE(plane.adjusted(-0.5, -0.5, 0.5, 0.5).contains(boxes[i]));
    for (std::size_t k = 0; k < i; ++k)
      EXPECT_FALSE(probe::Overlap(boxes[i], boxes[k])) << "and label " << k;
    for (const QPointF& data : points) {
      const QPointF p = probe::PixelOf(plot, data.x(), data.y());
      if (!plane.contains(p)) continue;
      EXPECT_GE(probe::DistanceToBox(p, boxes[i]), radius - 0.5)
          << "covers the point at " << data.x() << ", " << data.y();
    }
  }
}

}  // namespace

TEST(FigureLabels, SampleNamesOnCrowdedScoresNeverOverlap) {
  for (int n : {4, 40, 400}) {
    SCOPED_TRACE(n);
    const PcaResult r = SpiralResult(n);
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice;
    choice.kind = FigureKind::Scores;
    choice.sampleLabels = true;
    DrawFigure(plot, r, choice);
    plot.layOutAt(QSize(964, 723));
    std::vector<QPointF> points;
    for (int j = 1; j <= n; ++j)
      points.emplace_back(r.Scores[1][j], r.Scores[2][j]);
    const std::size_t kept = plot.labelBoxes().size();
    EXPECT_GT(kept, 0u);
    if (n == 4) {
      EXPECT_EQ(kept, 4u);  // room for every one
    }
    if (n == 400) {
      EXPECT_LT(kept, 400u);  // the crowded middle gives some up
    }
    ExpectClearLabels(plot, points, "whole");

    // Zoomed into the crowded middle, the labels are placed afresh.
    plot.xAxis->setRange(plot.xAxis->range().center(), plot.xAxis->range().size() / 4,
                         Qt::AlignCenter);
    plot.yAxis->setRange(plot.yAxis->range().center(), plot.yAxis->range().size() / 4,
                         Qt::AlignCenter);
    plot.setZoomed(true);
    plot.layOutAt(QSize(964, 723));
    ExpectClearLabels(plot, points, "zoomed");
    if (n == 400) {
      EXPECT_GT(plot.labelBoxes().size(), 0u);
    }
  }
}

TEST(FigureLabels, NamesBeyondTheInfluenceLimitsNeverOverlap) {
  const PcaResult r = CrowdedOutliers();
  ASSERT_FALSE(OutliersUnavailable(r).has_value());
  const OutlierReport report = ComputeOutliers(r, std::nullopt);
  int beyond = 0;
  for (const SampleFlags& f : report.Table.flags)
    beyond += f.t2Above99 || f.qAbove99;
  ASSERT_GE(beyond, 20) << "the fixture must crowd the labels";

  for (QSize size : {QSize(964, 723), QSize(2041, 1531)}) {  // 85 and 180 mm
    SCOPED_TRACE(size.width());
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice;
    choice.kind = FigureKind::Influence;
    choice.outliers = &report;
    DrawFigure(plot, r, choice);
    plot.layOutAt(size);
    std::vector<QPointF> points;
    for (Eigen::Index j = 0; j < report.Table.t2.size(); ++j)
      points.emplace_back(report.Table.t2(j), report.Table.q(j));
    EXPECT_GT(plot.labelBoxes().size(), 0u);
    ExpectClearLabels(plot, points, "influence");
  }
}

}  // namespace vantor
