// The scores figure as a reader sees it: a series per group with its points and
// the group descriptor over the legend, the one-factor layout, the ellipses
// against the core's geometry, the samples of an applied model, labels that
// keep apart and inside the plot, and the hover text of a sample under the
// pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/compute/ellipses.h"
#include "analysis/compute/result_outliers.h"
#include "figure_fixtures.h"
#include "method_result.h"
#include "sample_result.h"

namespace vantor {

namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const QCPGraph* graph) {
  Points points;
  for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
    points.emplace_back(it->key, it->value);
  std::sort(points.begin(), points.end());
  return points;
}

Points ScoresOf(const PcaResult& r, const std::vector<int>& samples, int xf, int yf) {
  Points points;
  for (int j : samples)
    points.emplace_back(r.Scores[xf][j], r.Scores[yf][j]);
  std::sort(points.begin(), points.end());
  return points;
}

std::vector<int> AllSamples(const PcaResult& r) {
  std::vector<int> all;
  for (int j = 1; j <= r.NumSamples; ++j)
    all.push_back(j);
  return all;
}

FigureChoice Scores(Descriptor colourBy = Descriptor::None) {
  FigureChoice choice;
  choice.kind = FigureKind::Scores;
  choice.colourBy = colourBy;
  return choice;
}

// (u/a)² + (v/b)² in the ellipse's own axes: 1 on its outline.
double EllipseLevel(const Ellipse& e, double x, double y) {
  const double dx = x - e.centreX, dy = y - e.centreY;
  const double u = dx * std::cos(e.angle) + dy * std::sin(e.angle);
  const double v = -dx * std::sin(e.angle) + dy * std::cos(e.angle);
  return (u / e.radiusU) * (u / e.radiusU) + (v / e.radiusV) * (v / e.radiusV);
}

QPointF PixelOf(const FigurePlot& plot, double x, double y) {
  return QPointF(plot.xAxis->coordToPixel(x), plot.yAxis->coordToPixel(y));
}

std::vector<QCPItemStraightLine*> ZeroLines(FigurePlot& plot) {
  std::vector<QCPItemStraightLine*> lines;
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* line = qobject_cast<QCPItemStraightLine*>(plot.item(i))) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(ScoresFigure, OneSeriesPerGroupUnderTheDescriptorsName) {
  const PcaResult r = MethodSampleResult();
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores(Descriptor::Comment);
  choice.modelEllipse = false;
  DrawLaidOut(plot, r, choice);
  const std::vector<SampleGroup> groups = GroupSamples(r, Descriptor::Comment);
  ASSERT_EQ(groups.size(), 3u);  // A, B, C
  ASSERT_EQ(PlottablesOf<QCPGraph>(plot).size(), groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(groups[g].name.toStdString());
    const QCPGraph* graph = GraphNamed(plot, groups[g].name);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(PointsOf(graph), ScoresOf(r, groups[g].samples, 1, 2));
    EXPECT_EQ(graph->lineStyle(), QCPGraph::lsNone);
    EXPECT_EQ(graph->scatterStyle().shape(), GroupMarkerShape(static_cast<int>(g)));
    EXPECT_EQ(graph->scatterStyle().brush().color().rgb(), OkabeIto(static_cast<int>(g)).rgb());
    // Every point inside the frame, none on it.
    for (const auto& [x, y] : PointsOf(graph)) {
      EXPECT_LT(plot.xAxis->range().lower, x);
      EXPECT_GT(plot.xAxis->range().upper, x);
      EXPECT_LT(plot.yAxis->range().lower, y);
      EXPECT_GT(plot.yAxis->range().upper, y);
    }
  }
  EXPECT_EQ(LegendNames(plot), (QStringList{"A", "B", "C"}));
  EXPECT_TRUE(LayoutTexts(plot).contains(QStringLiteral("Comment")));
  // Dashed zero lines, one each way, beneath the points.
  const auto zeros = ZeroLines(plot);
  ASSERT_EQ(zeros.size(), 2u);
  for (const QCPItemStraightLine* line : zeros) {
    EXPECT_EQ(line->pen().style(), Qt::DashLine);
    EXPECT_EQ(line->layer()->name(), QStringLiteral("grid"));
    EXPECT_EQ(line->point1->coords(), QPointF(0, 0));
  }
  EXPECT_NE(zeros[0]->point2->coords(), zeros[1]->point2->coords());
}

TEST(ScoresFigure, UngroupedSamplesAreOneSeriesWithoutLegend) {
  const PcaResult r = SampleResult();
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores();
  choice.xFactor = 1;
  choice.yFactor = 3;
  DrawLaidOut(plot, r, choice);
  ASSERT_EQ(PlottablesOf<QCPGraph>(plot).size(), 1u);
  const QCPGraph* samples = PlottablesOf<QCPGraph>(plot).front();
  EXPECT_EQ(PointsOf(samples), ScoresOf(r, AllSamples(r), 1, 3));
  EXPECT_EQ(plot.legend->itemCount(), 0);
  EXPECT_TRUE(LayoutTexts(plot).filter(QStringLiteral("None")).isEmpty());
  EXPECT_EQ(plot.xAxis->label(), QStringLiteral("F1 (50.0 %)"));
  EXPECT_EQ(plot.yAxis->label(), QStringLiteral("F3 (25.0 %)"));
}

// Each group's marker, painted as the figure paints it, in the group's colour
// (hue) and not white nor grey: in a few samples and in a dense cloud, whose
// markers are drawn without outlines.
TEST(ScoresFigure, MarkersKeepTheGroupColourInSmallAndDenseClouds) {
  for (int samples : {30, 12000}) {
    SCOPED_TRACE(samples);
    const PcaResult r = NoiseResult(samples, 5, 5, 2);
    FigurePlot plot{FigureStyle(4.0)};
    DrawLaidOut(plot, r, Scores(Descriptor::Comment));
    const auto graphs = PlottablesOf<QCPGraph>(plot);
    ASSERT_EQ(graphs.size(), 5u);
    for (std::size_t g = 0; g < graphs.size(); ++g) {
      QImage image(60, 60, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QCPPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, false);
      graphs[g]->scatterStyle().applyTo(&painter, graphs[g]->pen());
      graphs[g]->scatterStyle().drawShape(&painter, 30, 30);
      painter.end();
      int inHue = 0, inked = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c == QColor(Qt::white)) continue;
          ++inked;
          if (std::abs(c.hsvHue() - OkabeIto(static_cast<int>(g)).hsvHue()) <= 3) ++inHue;
        }
      }
      EXPECT_GT(inked, 20) << "group " << g;
      EXPECT_GT(inHue, inked * 9 / 10) << "group " << g;
    }
  }
}

// The plot spans the figure's width whatever stands under it: a legend, none,
// only a note.
TEST(ScoresFigure, PlotTakesTheWholeWidthWithOrWithoutALegend) {
  const PcaResult r = MethodSampleResult();
  struct Case {
    const char* what;
    FigureKind kind;
    Descriptor colourBy;
  } const cases[] = {{"scores, grouped", FigureKind::Scores, Descriptor::Comment},
                     {"scores, no legend", FigureKind::Scores, Descriptor::None},
                     {"biplot, grouped", FigureKind::Biplot, Descriptor::Comment},
                     {"biplot, a note only", FigureKind::Biplot, Descriptor::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice = Scores(c.colourBy);
    choice.kind = c.kind;
    DrawLaidOut(plot, r, choice);
    EXPECT_EQ(plot.axisRect()->outerRect().width(), kColumnSize.width());
    EXPECT_GT(plot.axisRect()->rect().width(), kColumnSize.width() * 3 / 4);
  }
}

// One factor: the samples along it, each at its number, and nothing that needs
// a plane (ellipses, equal scales) even when asked for.
TEST(ScoresFigure, OneFactorStandsEachSampleAtItsNumber) {
  const PcaResult r = OneVariableResult();
  const OutlierReport none;
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores();
  choice.outliers = &none;
  choice.groupEllipses = true;
  choice.equalScales = true;
  DrawLaidOut(plot, r, choice);
  ASSERT_EQ(PlottablesOf<QCPGraph>(plot).size(), 1u);
  EXPECT_EQ(PointsOf(PlottablesOf<QCPGraph>(plot).front()), (Points{{-1.5, 1}, {0.5, 2}, {1, 3}}));
  EXPECT_TRUE(PlottablesOf<QCPCurve>(plot).empty());
  EXPECT_EQ(plot.yAxis->label(), QStringLiteral("Sample number"));
  EXPECT_EQ(plot.xAxis->label(), QStringLiteral("F1 (100.0 %)"));
  const QVector<double> ticks = plot.yAxis->tickVector();
  ASSERT_FALSE(ticks.isEmpty());
  for (double tick : ticks)
    EXPECT_EQ(tick, std::round(tick)) << "a tick between two sample numbers";
  const auto zeros = ZeroLines(plot);
  ASSERT_EQ(zeros.size(), 1u);
  EXPECT_EQ(zeros[0]->point2->coords().x(), 0.0);  // vertical: sample numbers have no zero
}

TEST(ScoresFigure, ModelEllipseIsTheCoresHotellingRegion) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport outliers = ComputeOutliers(r, std::nullopt);
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores(Descriptor::Comment);
  choice.outliers = &outliers;
  choice.xFactor = 2;
  choice.yFactor = 3;
  DrawLaidOut(plot, r, choice);
  const auto curves = PlottablesOf<QCPCurve>(plot);
  ASSERT_EQ(curves.size(), 1u);
  const QCPCurve* curve = curves.front();
  EXPECT_EQ(curve->name(), QStringLiteral("Hotelling T\u00B2 95 %"));
  EXPECT_TRUE(plot.legend->hasItemWithPlottable(curve));
  const Ellipse e = HotellingEllipse(r.Eigenvalues[2], r.Eigenvalues[3], r.NumSamples, 0.95);
  ASSERT_GE(curve->data()->size(), 50);
  for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
    EXPECT_NEAR(EllipseLevel(e, it->key, it->value), 1.0, 1e-9);
    EXPECT_TRUE(plot.xAxis->range().contains(it->key));
    EXPECT_TRUE(plot.yAxis->range().contains(it->value));
  }

  struct Case {
    const char* what;
    bool modelEllipse;
    const OutlierReport* outliers;
    int yFactor;
  } const without[] = {{"not asked for", false, &outliers, 3},
                       {"T\u00B2 unavailable", true, nullptr, 3},
                       {"one factor on both axes", true, &outliers, 2}};
  for (const Case& c : without) {
    SCOPED_TRACE(c.what);
    choice.modelEllipse = c.modelEllipse;
    choice.outliers = c.outliers;
    choice.yFactor = c.yFactor;
    DrawLaidOut(plot, r, choice);
    EXPECT_TRUE(PlottablesOf<QCPCurve>(plot).empty());
    EXPECT_FALSE(LegendNames(plot).contains(QStringLiteral("Hotelling T\u00B2 95 %")));
  }
}

// Keyed by the colours of the groups' points, explained once in a note; a group
// of two samples has no covariance to draw.
TEST(ScoresFigure, GroupEllipsesTakeTheGroupColoursAndOneNote) {
  const PcaResult r = MethodSampleResult();
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores(Descriptor::Comment);
  choice.modelEllipse = false;
  choice.groupEllipses = true;
  DrawLaidOut(plot, r, choice);
  const std::vector<SampleGroup> groups = GroupSamples(r, Descriptor::Comment);
  const auto curves = PlottablesOf<QCPCurve>(plot);
  ASSERT_EQ(curves.size(), 2u);  // A and B; C has two samples
  for (std::size_t g = 0; g < curves.size(); ++g) {
    const QCPCurve* curve = curves[g];
    EXPECT_EQ(curve->pen().style(), Qt::DashLine);
    EXPECT_EQ(curve->pen().color().rgb(), OkabeIto(static_cast<int>(g)).rgb());
    EXPECT_FALSE(plot.legend->hasItemWithPlottable(curve));
    std::vector<double> x, y;
    for (int j : groups[g].samples)
      x.push_back(r.Scores[1][j]), y.push_back(r.Scores[2][j]);
    const Ellipse e = *ConcentrationEllipse(x, y, 0.95);
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
      EXPECT_NEAR(EllipseLevel(e, it->key, it->value), 1.0, 1e-9);
      EXPECT_TRUE(plot.xAxis->range().contains(it->key));
      EXPECT_TRUE(plot.yAxis->range().contains(it->value));
    }
  }
  EXPECT_EQ(LegendNames(plot), (QStringList{"A", "B", "C"}));
  const QStringList notes = LayoutTexts(plot).filter(QStringLiteral("concentration"));
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].contains(QStringLiteral("95 %")));
  EXPECT_TRUE(notes[0].contains(QStringLiteral("\u03C7\u00B2, 2 d.f.")));

  choice.groupEllipses = false;
  DrawLaidOut(plot, r, choice);
  EXPECT_TRUE(PlottablesOf<QCPCurve>(plot).empty());
  EXPECT_TRUE(LayoutTexts(plot).filter(QStringLiteral("concentration")).isEmpty());
}

TEST(ScoresFigure, AppliedSamplesAreOneMoreSeriesThatAnswersHover) {
  const PcaResult r = SampleResult();
  AppliedModel applied;
  applied.scores.resize(2, 3);
  applied.scores << 5, -3, 0, 0.5, 0.5, 1;
  applied.sampleNames = {"new1", "new2"};
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores();
  choice.applied = &applied;
  DrawLaidOut(plot, r, choice);
  const QCPGraph* fresh = GraphNamed(plot, QStringLiteral("New samples"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(PointsOf(fresh), (Points{{0.5, 0.5}, {5, -3}}));
  const QCPGraph* own = GraphNamed(plot, QStringLiteral("Samples"));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(fresh->scatterStyle().shape(), own->scatterStyle().shape());
  // Beside the new samples, the model's own need their entry.
  EXPECT_EQ(LegendNames(plot), (QStringList{"Samples", "New samples"}));
  EXPECT_GT(plot.xAxis->range().upper, 5);
  EXPECT_LT(plot.yAxis->range().lower, -3);
  EXPECT_EQ(plot.tipAt(PixelOf(plot, 5, -3), 6),
            QStringLiteral("New sample: new1\nF1: 5\nF2: \u22123"));

  // A model with fewer factors than the plane shows has nothing to put there.
  applied.scores.conservativeResize(2, 1);
  DrawLaidOut(plot, r, choice);
  EXPECT_EQ(GraphNamed(plot, QStringLiteral("New samples")), nullptr);
  EXPECT_EQ(plot.legend->itemCount(), 0);
}

// A few samples all find room; in a crowded cloud some give way, and none of
// the kept ones overlaps another, leaves the plot or covers a point.
TEST(ScoresFigure, LabelsKeepApartInsideThePlotAndOffThePoints) {
  struct Case {
    const char* what;
    PcaResult result;
    bool equalScales;
  } const cases[] = {{"four samples", SampleResult(), false},
                     {"four samples, equal scales", SampleResult(), true},
                     {"a crowded cloud", NoiseResult(400, 5, 3, 7), false},
                     {"a crowded cloud, equal scales", NoiseResult(400, 5, 3, 7), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PcaResult& r = c.result;
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice = Scores(Descriptor::Comment);
    choice.sampleLabels = true;
    choice.equalScales = c.equalScales;
    DrawLaidOut(plot, r, choice);
    const std::vector<QRectF> boxes = plot.labelBoxes();
    ASSERT_FALSE(boxes.empty());
    if (r.NumSamples == 4) {
      QStringList texts = LabelTexts(plot);
      texts.sort();
      EXPECT_EQ(texts, (QStringList{"s1", "s2", "s3", "s4"}));
    } else {
      EXPECT_LT(boxes.size(), 400u);
      EXPECT_GT(boxes.size(), 20u);
    }
    const QRectF frame = QRectF(plot.axisRect()->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(frame.contains(boxes[i])) << i;
      for (std::size_t k = i + 1; k < boxes.size(); ++k)
        EXPECT_FALSE(boxes[i].intersects(boxes[k])) << i << " and " << k;
      for (int j = 1; j <= r.NumSamples; ++j)
        EXPECT_FALSE(boxes[i].contains(PixelOf(plot, r.Scores[1][j], r.Scores[2][j])))
            << "label " << i << " covers sample " << j;
    }
  }
}

TEST(ScoresFigure, HoverGivesTheDescriptorsAndScoresOfTheSampleUnderThePointer) {
  FigurePlot plot{FigureStyle(4.0)};
  {
    // The figure keeps what its texts need: the result may go first.
    PcaResult r = SampleResult();
    r.DescriptorColumns.push_back({"Batch", {"", "b1", "b2", "b3", "b4"}});
    DrawLaidOut(plot, r, Scores(Descriptor::Ion));
  }
  EXPECT_EQ(plot.tipAt(PixelOf(plot, 1, 0.25), 6),
            QStringLiteral("Filename: c.ita\nIon: -\nSample: s3\nComment: Ru-Pt\nBatch: b3\n"
                           "F1: 1\nF2: 0.25"));
  EXPECT_EQ(plot.tipAt(PixelOf(plot, -1, -0.5) + QPointF(3, -2), 6),
            QStringLiteral("Filename: b.ita\nIon: +\nSample: s2\nComment: Ru-Pd\nBatch: b2\n"
                           "F1: \u22121\nF2: \u22120.5"));
  EXPECT_TRUE(plot.tipAt(PixelOf(plot, 0, 0.5), 6).isEmpty());

  // Among many, still the one under the pointer.
  const PcaResult crowd = NoiseResult(2000, 5, 4, 3);
  DrawLaidOut(plot, crowd, Scores(Descriptor::Comment));
  for (int j : {1, 777, 2000}) {
    const QString tip = plot.tipAt(PixelOf(plot, crowd.Scores[1][j], crowd.Scores[2][j]), 6);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Filename: f%1.ita\n").arg(j))) << tip.toStdString();
  }
}

TEST(ScoresFigure, EqualScalesGiveBothAxesOneScaleAndHoldEveryPoint) {
  const PcaResult r = NoiseResult(60, 5, 1, 5);  // F1 spreads twice as far as F2
  for (bool equal : {true, false}) {
    SCOPED_TRACE(equal ? "equal" : "free");
    FigurePlot plot{FigureStyle(4.0)};
    FigureChoice choice = Scores();
    choice.equalScales = equal;
    DrawLaidOut(plot, r, choice);
    const QRect rect = plot.axisRect()->rect();
    const double xPerUnit = plot.xAxis->range().size() / rect.width();
    const double yPerUnit = plot.yAxis->range().size() / rect.height();
    if (equal)
      EXPECT_NEAR(xPerUnit / yPerUnit, 1.0, 1e-9);
    else
      EXPECT_GT(std::abs(xPerUnit / yPerUnit - 1.0), 0.05);
    for (int j = 1; j <= r.NumSamples; ++j) {
      EXPECT_TRUE(plot.xAxis->range().contains(r.Scores[1][j]));
      EXPECT_TRUE(plot.yAxis->range().contains(r.Scores[2][j]));
    }
  }
}

// Nothing elided, nothing in rich text, minus signs true, with every overlay on.
TEST(ScoresFigure, TextsAreWholeAndPlain) {
  PcaResult r = MethodSampleResult();
  const OutlierReport outliers = ComputeOutliers(r, std::nullopt);
  FigurePlot plot{FigureStyle(4.0)};
  FigureChoice choice = Scores(Descriptor::Comment);
  choice.outliers = &outliers;
  choice.groupEllipses = true;
  choice.sampleLabels = true;
  choice.title = true;
  choice.signNote = QStringLiteral("F1");
  DrawLaidOut(plot, r, choice);
  ExpectWholePlainTexts(plot, 20);
}

}  // namespace vantor
