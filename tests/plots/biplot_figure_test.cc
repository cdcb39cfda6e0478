// The biplot as a reader sees it: the samples grouped as in the scores, one
// arrow per variable the plane carries, stretched by the core's factor and
// said so in a note, the variables of largest contribution named, one scale
// for both axes, labels apart and inside, hover on samples and arrow tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/compute/biplot.h"
#include "analysis/output/result_tables.h"
#include "figure_fixtures.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/figures/sample_tips.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

FigureChoice Biplot(Descriptor colourBy = Descriptor::None) {
  FigureChoice choice;
  choice.kind = FigureKind::Biplot;
  choice.colourBy = colourBy;
  return choice;
}

std::vector<QCPItemLine*> Arrows(FigurePlot& plot) {
  std::vector<QCPItemLine*> arrows;
  for (int i = 0; i < plot.itemCount(); ++i) {
    // Leader lines of moved labels are drawn in units, arrows in the data.
    auto* line = qobject_cast<QCPItemLine*>(plot.item(i));
    if (line && line->start->type() == QCPItemPosition::ptPlotCoords) arrows.push_back(line);
  }
  return arrows;
}

struct Plane {
  std::vector<double> sx, sy, lx, ly;
};

Plane PlaneOf(const PcaResult& r, int xf, int yf) {
  Plane p;
  for (int j = 1; j <= r.NumSamples; ++j)
    p.sx.push_back(r.Scores[xf][j]), p.sy.push_back(r.Scores[yf][j]);
  for (int v = 1; v <= r.NumVars; ++v)
    p.lx.push_back(r.Eigenvectors[xf][v]), p.ly.push_back(r.Eigenvectors[yf][v]);
  return p;
}

QPointF PixelOf(const FigurePlot& plot, double x, double y) {
  return QPointF(plot.xAxis->coordToPixel(x), plot.yAxis->coordToPixel(y));
}

}  // namespace

TEST(BiplotFigure, SamplesAreGroupedAsInTheScores) {
  const PcaResult r = MethodSampleResult();
  FigurePlot scores{FigureStyle(4.0)}, biplot{FigureStyle(4.0)};
  FigureChoice choice = Biplot(Descriptor::Comment);
  DrawLaidOut(biplot, r, choice);
  choice.kind = FigureKind::Scores;
  choice.modelEllipse = false;
  DrawLaidOut(scores, r, choice);
  const auto ours = PlottablesOf<QCPGraph>(biplot), theirs = PlottablesOf<QCPGraph>(scores);
  ASSERT_EQ(ours.size(), 3u);
  ASSERT_EQ(ours.size(), theirs.size());
  for (std::size_t g = 0; g < ours.size(); ++g) {
    EXPECT_EQ(ours[g]->name(), theirs[g]->name());
    EXPECT_EQ(ours[g]->scatterStyle().shape(), theirs[g]->scatterStyle().shape());
    EXPECT_EQ(ours[g]->scatterStyle().brush(), theirs[g]->scatterStyle().brush());
    ASSERT_EQ(ours[g]->dataCount(), theirs[g]->dataCount());
    for (int i = 0; i < ours[g]->dataCount(); ++i) {
      EXPECT_EQ(ours[g]->data()->at(i)->key, theirs[g]->data()->at(i)->key);
      EXPECT_EQ(ours[g]->data()->at(i)->value, theirs[g]->data()->at(i)->value);
    }
  }
  EXPECT_EQ(LegendNames(biplot), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(LayoutTexts(biplot).contains(QStringLiteral("Comment")));

  DrawLaidOut(biplot, r, Biplot());
  EXPECT_EQ(biplot.legend->itemCount(), 0);  // one group of samples says nothing
}

// Every variable that has a direction in the plane gets an arrow from the
// origin to its loadings times the one factor of the core; the factor is said
// under the plot, the axis titles are the scores'.
TEST(BiplotFigure, ArrowsAreTheLoadingsStretchedByTheCoresFactor) {
  struct Case {
    const char* what;
    PcaResult result;
    int xFactor, yFactor;
    std::size_t arrows;
  } const cases[] = {{"third variable off the plane", SampleResult(), 1, 2, 2},
                     {"every variable", SampleResult(), 2, 3, 3},
                     {"method run", MethodSampleResult(), 1, 2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PcaResult& r = c.result;
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice = Biplot();
    choice.xFactor = c.xFactor;
    choice.yFactor = c.yFactor;
    DrawLaidOut(plot, r, choice);
    const Plane p = PlaneOf(r, c.xFactor, c.yFactor);
    const double scale = BiplotScale(p.sx, p.sy, p.lx, p.ly);
    std::vector<std::pair<double, double>> expected, drawn;
    for (std::size_t v = 0; v < p.lx.size(); ++v)
      if (p.lx[v] != 0 || p.ly[v] != 0) expected.emplace_back(scale * p.lx[v], scale * p.ly[v]);
    const auto arrows = Arrows(plot);
    ASSERT_EQ(arrows.size(), c.arrows);
    for (const QCPItemLine* arrow : arrows) {
      EXPECT_EQ(arrow->start->coords(), QPointF(0, 0));
      EXPECT_EQ(arrow->head().style(), QCPLineEnding::esSpikeArrow);
      drawn.emplace_back(arrow->end->coords().x(), arrow->end->coords().y());
      EXPECT_TRUE(plot.xAxis->range().contains(arrow->end->coords().x()));
      EXPECT_TRUE(plot.yAxis->range().contains(arrow->end->coords().y()));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_DOUBLE_EQ(drawn[i].first, expected[i].first);
      EXPECT_DOUBLE_EQ(drawn[i].second, expected[i].second);
    }
    EXPECT_TRUE(
        LayoutTexts(plot).contains(QStringLiteral("Arrows: loadings of the variables \u00D7 %1")
                                       .arg(QString::fromStdString(SignificantText(scale, 3)))));
    EXPECT_EQ(plot.xAxis->label(), FactorAxisTitle(r, c.xFactor));
    EXPECT_EQ(plot.yAxis->label(), FactorAxisTitle(r, c.yFactor));
  }
}

// The names are those of the largest contributions to the plane, and they
// find room before the samples' names do.
TEST(BiplotFigure, NamesTheVariablesOfLargestContribution) {
  const PcaResult r = NoiseResult(30, 12, 2, 9);
  const Plane p = PlaneOf(r, 1, 2);
  for (int count : {0, 3, 6}) {
    for (bool sampleLabels : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << " variables, sample labels " << sampleLabels);
      FigurePlot plot{FigureStyle(4.0)};
      FigureChoice choice = Biplot(Descriptor::Comment);
      choice.labelCount = count;
      choice.sampleLabels = sampleLabels;
      DrawLaidOut(plot, r, choice);
      QStringList expected;
      for (int v : LargestContributions(p.lx, p.ly, count))
        expected << DecodeBytes(r.VarNames[v + 1]);
      QStringList named = LabelTexts(plot).filter(QRegularExpression(QStringLiteral("^m\\d+$")));
      named.sort();
      expected.sort();
      EXPECT_EQ(named, expected);
      if (sampleLabels) {
        EXPECT_GT(LabelTexts(plot).size(), named.size());
      }
    }
  }
}

TEST(BiplotFigure, CrowdedLabelsKeepApartInsideThePlotAndOffThePoints) {
  const PcaResult r = NoiseResult(300, 300, 3, 4);
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Biplot(Descriptor::Comment);
  choice.labelCount = 40;
  choice.sampleLabels = true;
  DrawLaidOut(plot, r, choice);
  // Heads only on the named arrows, which stand over the samples; the others
  // lie beneath them.
  const auto arrows = Arrows(plot);
  ASSERT_EQ(arrows.size(), 300u);
  for (std::size_t i = 0; i < arrows.size(); ++i) {
    const bool head = arrows[i]->head().style() == QCPLineEnding::esSpikeArrow;
    EXPECT_EQ(head, i >= arrows.size() - 40) << i;
    EXPECT_EQ(arrows[i]->layer()->name(), head ? QStringLiteral("main") : QStringLiteral("grid"));
  }
  const std::vector<QRectF> boxes = plot.labelBoxes();
  ASSERT_GT(boxes.size(), 10u);
  std::vector<QPointF> points;
  for (int j = 1; j <= r.NumSamples; ++j)
    points.push_back(PixelOf(plot, r.Scores[1][j], r.Scores[2][j]));
  for (const QCPItemLine* arrow : Arrows(plot))
    points.push_back(PixelOf(plot, arrow->end->coords().x(), arrow->end->coords().y()));
  const QRectF frame = QRectF(plot.axisRect()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(frame.contains(boxes[i])) << i;
    for (std::size_t k = i + 1; k < boxes.size(); ++k)
      EXPECT_FALSE(boxes[i].intersects(boxes[k])) << i << " and " << k;
    for (const QPointF& point : points)
      EXPECT_FALSE(boxes[i].contains(point)) << "label " << i << " covers a point";
  }
}

// Angles between arrows mean something only on one scale, whatever the choice.
TEST(BiplotFigure, OneScaleForBothAxesAndHoverOnSamplesAndArrows) {
  const PcaResult r = MethodSampleResult();
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Biplot(Descriptor::Comment);
  choice.equalScales = false;
  DrawLaidOut(plot, r, choice);
  const QRect rect = plot.axisRect()->rect();
  EXPECT_NEAR(plot.xAxis->range().size() / rect.width(), plot.yAxis->range().size() / rect.height(),
              1e-12);
  for (int j : {1, 15, 16}) {
    EXPECT_EQ(plot.tipAt(PixelOf(plot, r.Scores[1][j], r.Scores[2][j]), 6), SampleTip(r, j, 1, 2));
  }
  const Plane p = PlaneOf(r, 1, 2);
  const double scale = BiplotScale(p.sx, p.sy, p.lx, p.ly);
  const QString tip = plot.tipAt(PixelOf(plot, scale * p.lx[0], scale * p.ly[0]), 6);
  EXPECT_TRUE(tip.startsWith(QStringLiteral("Variable: H\nF1 loading: "))) << tip.toStdString();
}

TEST(BiplotFigure, TextsAreWholeAndPlain) {
  const PcaResult r = NoiseResult(200, 40, 3, 2);
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Biplot(Descriptor::Comment);
  choice.labelCount = 20;
  choice.sampleLabels = true;
  choice.title = true;
  DrawLaidOut(plot, r, choice);
  ExpectWholePlainTexts(plot, 30);
}

}  // namespace vantor
