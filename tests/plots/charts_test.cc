// What each chart draws, read back from its series, axes and labels.
#include <gtest/gtest.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <memory>
#include <utility>

#include "analysis/compute/variance_share.h"
#include "sample_result.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/group_legend.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/scree_chart.h"

namespace vantor {

namespace {

// Returns the first series with this name, or null both when no series has it and when the match
// is of another type, because qobject_cast fails quietly. A caller's null check covers the two
// cases together.
template <typename T>
T* SeriesNamed(QChart* chart, const QString& name) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name() == name) return qobject_cast<T*>(s);
  }
  return nullptr;
}

// The points as pairs of doubles, compared exactly (QPointF compares fuzzily).
using Pairs = std::vector<std::pair<double, double>>;
// Copies the points in series order, so comparing the result with a list pins the order as well as
// the values.
Pairs Points(QXYSeries* series) {
  Pairs points;
  for (int i = 0; i < series->count(); ++i)
    points.emplace_back(series->at(i).x(), series->at(i).y());
  return points;
}

// Only the bottom side searches the horizontal axes; any other side searches the vertical ones,
// where the alignment tells left from right. The result is an empty string when no axis stands on
// that side.
QString AxisTitle(QChart* chart, Qt::Alignment side) {
  const auto axes = chart->axes(side == Qt::AlignBottom ? Qt::Horizontal : Qt::Vertical);
  for (QAbstractAxis* axis : axes) {
    if (axis->alignment() == side) return axis->titleText();
  }
  return {};
}

}  // namespace

TEST(ScreeChart, BarsAndLinesHoldTheEigenvaluesAndPercentages) {
  // No view takes over this chart, so the test owns it and frees it, together with its series and
  // axes.
  std::unique_ptr<QChart> chart(MakeScreeChart(SampleResult()));
  auto* bars = SeriesNamed<QBarSeries>(chart.get(), kEigenvalueSeries);
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 1);
  QBarSet* set = bars->barSets()[0];
  ASSERT_EQ(set->count(), 3);
  // These values are exact in binary, so plain equality works. They sum to 3, which gives the
  // percentages below: 1.5 / 3 is 50 and 0.75 / 3 is 25, adding up to 50, 75 and 100.
  EXPECT_EQ(set->at(0), 1.5);
  EXPECT_EQ(set->at(1), 0.75);
  EXPECT_EQ(set->at(2), 0.75);

  auto* percent = SeriesNamed<QLineSeries>(chart.get(), kPercentSeries);
  auto* cumulative = SeriesNamed<QLineSeries>(chart.get(), kCumulativeSeries);
  ASSERT_TRUE(percent && cumulative);
  // Line points use x = 0, 1, 2, the positions of the bars in a category axis, so each point sits
  // over its factor's bar.
  EXPECT_EQ(Points(percent), (Pairs{{0, 50}, {1, 25}, {2, 25}}));
  EXPECT_EQ(Points(cumulative), (Pairs{{0, 50}, {1, 75}, {2, 100}}));
  // Both lines belong to the right-hand axis, the bars to the left one.
  ASSERT_EQ(percent->attachedAxes().size(), 2);
  // One of the two axes is the shared horizontal one, which the orientation test skips.
  for (QAbstractAxis* axis : percent->attachedAxes()) {
    if (axis->orientation() == Qt::Vertical) {
      EXPECT_EQ(axis->alignment(), Qt::AlignRight);
      EXPECT_EQ(axis->titleText(), QStringLiteral("% of variance"));
    }
  }
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignLeft), QStringLiteral("Eigenvalue"));
  // This takes the first vertical axis to be the left one. The assertion after it stops the test
  // if the order changes, before the limits of the percentage axis are read by mistake.
  auto* left = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
  ASSERT_EQ(left->alignment(), Qt::AlignLeft);
  EXPECT_EQ(left->min(), 0.0);
  // The upper limit may be rounded up beyond the tallest bar, so only a lower bound is checked.
  EXPECT_GE(left->max(), 1.5);

  auto* one = SeriesNamed<QLineSeries>(chart.get(), kEigenvalueOneSeries);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->pen().style(), Qt::DashLine);
  for (const auto& p : Points(one))
    EXPECT_EQ(p.second, 1.0);

  auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(categories->categories(), (QStringList{"F1", "F2", "F3"}));
}

TEST(ScreeChart, ShowsTheFirstFactorsOfALongResult) {
  PcaResult r;
  // Five more factors than the chart shows. The title expected below spells out 20 of 25, so a new
  // value of kMaxScreeFactors needs a new text there.
  r.NumVars = kMaxScreeFactors + 5;
  r.NumSamples = 2;
  // The arrays are used from index 1 to NumVars and must be sized before the loop writes into
  // them.
  SizeVector(r.Eigenvalues, r.NumVars);
  SizeStrVector(r.FactorNames, r.NumVars);
  for (int i = 1; i <= r.NumVars; ++i) {
    r.Eigenvalues[i] = 1.0;
    r.FactorNames[i] = QStringLiteral("F%1").arg(i).toStdString();
  }
  std::unique_ptr<QChart> chart(MakeScreeChart(r));
  auto* bars = SeriesNamed<QBarSeries>(chart.get(), kEigenvalueSeries);
  EXPECT_EQ(bars->barSets()[0]->count(), kMaxScreeFactors);
  EXPECT_TRUE(chart->title().contains(QStringLiteral("first 20 of 25")));
}

// With "normalise S.D" cleared the correlation's shares are named as such and
// the scores' own are drawn beside them, from the core's numbers.
TEST(ScreeChart, CentredScoresGetTheirOwnSharesBesideTheCorrelations) {
  PcaResult r = SampleResult();
  r.NormaliseSD = false;
  QChartView view(MakeScreeChart(r));  // a legend's markers are visible once shown
  view.resize(900, 600);
  view.show();
  QChart* chart = view.chart();
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart, kPercentSeries), nullptr);
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart, kCumulativeSeries), nullptr);
  const TVector scores = PercentOfScoreVariance(r);
  const TVector scoresCumulative = CumulativePercent(scores, r.NumVars);
  struct Line {
    const char* name;
    Pairs points;
  } lines[] = {
      {kCorrelationPercentSeries, {{0, 50}, {1, 25}, {2, 25}}},
      {kCorrelationCumulativeSeries, {{0, 50}, {1, 75}, {2, 100}}},
      {kScorePercentSeries, {{0, scores[1]}, {1, scores[2]}, {2, scores[3]}}},
      {kScoreCumulativeSeries,
       {{0, scoresCumulative[1]}, {1, scoresCumulative[2]}, {2, scoresCumulative[3]}}},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    auto* series = SeriesNamed<QLineSeries>(chart, line.name);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(Points(series), line.points);
    for (QAbstractAxis* axis : series->attachedAxes()) {
      if (axis->orientation() == Qt::Vertical) {
        EXPECT_EQ(axis->alignment(), Qt::AlignRight);
      }
    }
  }
  EXPECT_GT(scores[1], 90.0) << "the fixture's shares differ";
  // Each share's running total goes by its colour; the legend names the shares.
  QStringList listed;
  for (QLegendMarker* marker : chart->legend()->markers()) {
    if (marker->isVisible()) listed << marker->label();
  }
  EXPECT_EQ(listed, (QStringList{kEigenvalueSeries, kCorrelationPercentSeries, kEigenvalueOneSeries,
                                 kScorePercentSeries}));
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart, kCorrelationCumulativeSeries)->color(),
            SeriesNamed<QLineSeries>(chart, kCorrelationPercentSeries)->color());
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart, kScoreCumulativeSeries)->color(),
            SeriesNamed<QLineSeries>(chart, kScorePercentSeries)->color());
  EXPECT_NE(SeriesNamed<QLineSeries>(chart, kScorePercentSeries)->color(),
            SeriesNamed<QLineSeries>(chart, kCorrelationPercentSeries)->color());
}

TEST(ScoresChart, AxesNameBothSharesWhenTheSDWasNotNormalised) {
  PcaResult r = SampleResult();
  r.NormaliseSD = false;
  const TVector scores = PercentOfScoreVariance(r);
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 1, 3, Descriptor::None, false));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignBottom),
            QStringLiteral("F1 (50.0 % of the correlation,<br>%1 % of the score variance)")
                .arg(scores[1], 0, 'f', 1));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignLeft),
            QStringLiteral("F3 (25.0 % of the correlation,<br>1.4 % of the score variance)"));
  std::unique_ptr<QChart> loadings(MakeLoadingsChart(r, 2, 0));
  EXPECT_EQ(loadings->title(),
            QStringLiteral("Loadings of F2 (25.0 % of the correlation,<br>5.8 % of the score "
                           "variance)"));
}

// Centred scores on correlation eigenvectors: the title says whose they are.
TEST(ScoresChart, TitleSaysWhoseVarianceWhenTheSDWasNotNormalised) {
  PcaResult r = SampleResult();
  std::unique_ptr<QChart> normalised(MakeScoresChart(r, 1, 2, Descriptor::None, false));
  EXPECT_EQ(normalised->title(), QStringLiteral("Scores"));
  r.NormaliseSD = false;
  std::unique_ptr<QChart> centred(MakeScoresChart(r, 1, 2, Descriptor::None, false));
  EXPECT_EQ(centred->title(), QStringLiteral("Scores (centred data)"));
}

TEST(ScoresChart, AxesCarryFactorAndPercentAndPointsTheScores) {
  const PcaResult r = SampleResult();
  // The factor for the horizontal axis comes first, then the vertical one. Asking for 3 and 1
  // exposes swapped or ignored arguments, which 1 and 2 could hide behind a default.
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 3, 1, Descriptor::None, false));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignBottom), QStringLiteral("F3 (25.0 %)"));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignLeft), QStringLiteral("F1 (50.0 %)"));
  // Without a descriptor the samples form a single series, in sample order.
  ASSERT_EQ(chart->series().size(), 1);
  auto* series = qobject_cast<QScatterSeries*>(chart->series()[0]);
  EXPECT_EQ(Points(series), (Pairs{{r.Scores[3][1], r.Scores[1][1]},
                                   {r.Scores[3][2], r.Scores[1][2]},
                                   {r.Scores[3][3], r.Scores[1][3]},
                                   {r.Scores[3][4], r.Scores[1][4]}}));
  // Every point lies inside the axis ranges.
  auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal)[0]);
  auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
  for (const auto& [px, py] : Points(series)) {
    // The comparisons are strict, so a point on the very border of the plot fails: the ranges need
    // a margin.
    EXPECT_LT(x->min(), px);
    EXPECT_GT(x->max(), px);
    EXPECT_LT(y->min(), py);
    EXPECT_GT(y->max(), py);
  }
}

TEST(ScoresChart, OneSeriesPerDescriptorValueWithItsSamples) {
  const PcaResult r = SampleResult();
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 1, 2, Descriptor::Comment, false));
  ASSERT_EQ(chart->series().size(), 3);
  auto* legend = chart->findChild<GroupLegend*>();
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->count(), 3);
  auto* ruPt = SeriesNamed<QScatterSeries>(chart.get(), "Ru-Pt");
  auto* ruPd = SeriesNamed<QScatterSeries>(chart.get(), "Ru-Pd");
  // A sample with a blank comment is grouped under this name instead of being dropped, so the
  // groups hold 2 + 1 + 1 = 4 samples.
  auto* empty = SeriesNamed<QScatterSeries>(chart.get(), "(empty)");
  ASSERT_TRUE(ruPt && ruPd && empty);
  EXPECT_EQ(Points(ruPt), (Pairs{{-2, 0.5}, {1, 0.25}}));
  EXPECT_EQ(Points(ruPd), (Pairs{{-1, -0.5}}));
  EXPECT_EQ(Points(empty), (Pairs{{2, -0.25}}));
  std::unique_ptr<QChart> byIon(MakeScoresChart(r, 1, 2, Descriptor::Ion, false));
  EXPECT_EQ(byIon->series().size(), 2);
}

TEST(ScoresChart, LabelsBySampleAndToolTipOfTheHoveredPoint) {
  const PcaResult r = SampleResult();
  std::unique_ptr<QChart> plain(MakeScoresChart(r, 1, 2, Descriptor::None, false));
  // With labels switched off the chart has no label object at all, not merely an empty one.
  EXPECT_EQ(plain->findChild<ChartLabels*>(), nullptr);
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 1, 2, Descriptor::Ion, true));
  auto* labels = chart->findChild<ChartLabels*>();
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->count(), 4);
  // Grouped by ion: s1, s2, s4 ("+") then s3 ("-").
  EXPECT_EQ(labels->text(0), QStringLiteral("s1"));
  // Label indexes run through the series one after another, so they are not sample numbers: index
  // 2 is sample 4.
  EXPECT_EQ(labels->text(2), QStringLiteral("s4"));
  EXPECT_EQ(labels->value(2), QPointF(2, -0.25));
  EXPECT_EQ(labels->text(3), QStringLiteral("s3"));

  // The arguments after the result are the sample number, counted from 1, and the two factors.
  EXPECT_EQ(ScoreToolTip(r, 3, 1, 2),
            QStringLiteral("Filename: c.ita\nIon: -\nSample: s3\nComment: Ru-Pt\nF1: 1\nF2: 0.25"));
}

TEST(ScoresChart, OneFactorPutsTheSamplesAlongF1ByNumber) {
  const PcaResult r = OneVariableResult();
  // With a single factor both axes ask for F1; the vertical one then shows the sample number, and
  // the points get y = 1, 2, 3.
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 1, 1, Descriptor::None, false));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignBottom), QStringLiteral("F1 (100.0 %)"));
  EXPECT_EQ(AxisTitle(chart.get(), Qt::AlignLeft), QString::fromLatin1(kSampleNumberTitle));
  auto* series = qobject_cast<QScatterSeries*>(chart->series()[0]);
  EXPECT_EQ(Points(series), (Pairs{{-1.5, 1}, {0.5, 2}, {1, 3}}));
  // F1 is listed once although it is passed for both axes, and a blank comment keeps its line.
  EXPECT_EQ(ScoreToolTip(r, 2, 1, 1),
            QStringLiteral("Filename: b\nIon: +\nSample: y\nComment: \nF1: 0.5"));
}

TEST(LoadingsChart, SticksInFileOrderAndNamesOfTheLargest) {
  const PcaResult r = SampleResult();
  std::unique_ptr<QChart> chart(MakeLoadingsChart(r, 2, 2));
  EXPECT_TRUE(chart->title().contains(QStringLiteral("F2 (25.0 %)")));
  ASSERT_EQ(chart->series().size(), 1);
  auto* sticks = qobject_cast<QLineSeries*>(chart->series()[0]);
  ASSERT_NE(sticks, nullptr);
  // Each variable adds three points, base, tip and base again, so one continuous line draws
  // separate sticks joined along zero. A loading of 0 still adds its three points, which keeps the
  // tip of variable v at index 3 * (v - 1) + 1.
  EXPECT_EQ(Points(sticks),
            (Pairs{{1, 0}, {1, 0.6}, {1, 0}, {2, 0}, {2, -0.8}, {2, 0}, {3, 0}, {3, 0}, {3, 0}}));
  auto* labels = chart->findChild<ChartLabels*>();
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->count(), 2);
  EXPECT_EQ(labels->text(0), QStringLiteral("Na"));
  // Labels are ranked by absolute loading, so -0.8 comes before 0.6, while the value keeps its
  // sign.
  EXPECT_EQ(labels->value(0), QPointF(2, -0.8));
  EXPECT_EQ(labels->text(1), QStringLiteral("H"));

  std::unique_ptr<QChart> all(MakeLoadingsChart(r, 1, 10));
  auto* allLabels = all->findChild<ChartLabels*>();
  // Asking for ten names with three variables gives three.
  ASSERT_EQ(allLabels->count(), 3);
  EXPECT_EQ(allLabels->text(2), QString::fromUtf8("C\u2082H\u2085"));
  // The vertical range holds every stick.
  auto* y = qobject_cast<QValueAxis*>(all->axes(Qt::Vertical)[0]);
  EXPECT_LE(y->min(), -0.8);
  EXPECT_GE(y->max(), 0.8);
}

}  // namespace vantor
