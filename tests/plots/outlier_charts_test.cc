// The influence plot, the scores plot's ellipses and new samples, and the
// biplot, read back from their series against the core's numbers.
#include <gtest/gtest.h>

#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "analysis/compute/biplot.h"
#include "analysis/compute/outliers.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "analysis/output/result_tables.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/biplot_chart.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/influence_chart.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/scores_overlays.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Builds charts without a window and reads their points back by series name, to compare them with
// the outlier tables, T² limits, scores and loadings computed for the same result. SeriesNamed
// finds a curve, and gives null when it is absent or of another type, which the tests use to prove
// that something was not drawn. PointSet turns a scatter series into an unordered set of points.
// In the scores tests the base chart is made first and AddScoresOverlays then adds to it. Applied
// models are made from the very result they are applied to, so the right answer is known
// beforehand.
template <typename T>
T* SeriesNamed(QChart* chart, const QString& name) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name() == name) return qobject_cast<T*>(s);
  }
  return nullptr;
}

using Pair = std::pair<double, double>;
// A multiset ignores the order of the points but still counts duplicates, so two samples at one
// place must both be drawn.
std::multiset<Pair> PointSet(QXYSeries* series) {
  std::multiset<Pair> points;
  // A missing series counts as an empty one, so a group without samples passes whether or not the
  // chart makes a series for it.
  if (!series) return points;
  for (const QPointF& p : series->points())
    points.emplace(p.x(), p.y());
  return points;
}

}  // namespace

TEST(InfluenceChart, PointsLimitsAndFlagsAreTheOutlierTables) {
  const PcaResult r = MethodSampleResult();
  for (int A : {1, 2, 3}) {
    SCOPED_TRACE("A " + std::to_string(A));
    const OutlierReport report = ComputeOutliers(r, A);
    const OutlierTable& t = report.Table;
    // The chart has no parent or scene here, so the test owns it. The null stands for no applied
    // model.
    std::unique_ptr<QChart> chart(MakeInfluenceChart(r, report, nullptr));
    EXPECT_TRUE(chart->title().contains(QStringLiteral("%1 component").arg(A)));

    // Each sample sits in the series its flags put it in, at (T², Q).
    std::multiset<Pair> within, beyond95, beyond99;
    for (int j = 0; j < r.NumSamples; ++j) {
      // Either statistic alone is enough to flag a sample, and a value exactly on its limit is
      // still within. The 99 % test is asked first below, because a sample beyond that limit would
      // as a rule pass the 95 % test too.
      const bool at99 = t.t2(j) > t.limits.t2At99 || t.q(j) > t.limits.qAt99;
      const bool at95 = t.t2(j) > t.limits.t2At95 || t.q(j) > t.limits.qAt95;
      (at99 ? beyond99 : at95 ? beyond95 : within).emplace(t.t2(j), t.q(j));
    }
    EXPECT_EQ(PointSet(SeriesNamed<QScatterSeries>(chart.get(), kWithinLimitsSeries)), within);
    EXPECT_EQ(PointSet(SeriesNamed<QScatterSeries>(chart.get(), kBeyond95Series)), beyond95);
    EXPECT_EQ(PointSet(SeriesNamed<QScatterSeries>(chart.get(), kBeyond99Series)), beyond99);
    // The two far-off samples stand out until three components take both of
    // their directions into the model.
    if (A < 3) {
      EXPECT_FALSE(beyond99.empty());
    }
    EXPECT_FALSE(within.empty());

    struct Line {
      const char* name;
      double at;
      bool vertical;
      Qt::PenStyle style;
    } lines[] = {{kT2Limit95Series, t.limits.t2At95, true, Qt::DashLine},
                 {kT2Limit99Series, t.limits.t2At99, true, Qt::SolidLine},
                 {kQLimit95Series, t.limits.qAt95, false, Qt::DashLine},
                 {kQLimit99Series, t.limits.qAt99, false, Qt::SolidLine}};
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal)[0]);
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical)[0]);
    // Both ends of a line must have the limit as their x or y, which also proves that it is
    // exactly upright or level.
    for (const Line& line : lines) {
      SCOPED_TRACE(line.name);
      auto* series = SeriesNamed<QLineSeries>(chart.get(), QString::fromUtf8(line.name));
      ASSERT_NE(series, nullptr);
      EXPECT_EQ(series->pen().style(), line.style);
      ASSERT_EQ(series->count(), 2);
      for (const QPointF& p : series->points())
        EXPECT_EQ(line.vertical ? p.x() : p.y(), line.at);
      // Every limit lies inside the plot.
      EXPECT_LT(line.at, line.vertical ? x->max() : y->max());
    }
    EXPECT_EQ(SeriesNamed<QScatterSeries>(chart.get(), kNewSamplesSeries), nullptr);
  }
}

TEST(InfluenceChart, ToolTipOfTheHoveredSample) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport report = ComputeOutliers(r, 1);
  std::unique_ptr<QChart> chart(MakeInfluenceChart(r, report, nullptr));
  auto* far = SeriesNamed<QScatterSeries>(chart.get(), kBeyond99Series);
  ASSERT_NE(far, nullptr);
  ASSERT_GT(far->count(), 0);
  // Any flagged point would do; the last one is taken.
  const QPointF point = far->at(far->count() - 1);
  int j = 0;
  // The series does not tell which sample a point is, so the table is searched for the exact pair
  // of T² and Q. Both were drawn unrounded, so equality finds it.
  while (j < r.NumSamples && !(report.Table.t2(j) == point.x() && report.Table.q(j) == point.y()))
    ++j;
  ASSERT_LT(j, r.NumSamples);
  // The signal is emitted by hand in place of a mouse; true means that the pointer has entered the
  // point, false that it has left.
  emit far->hovered(point, true);
  // The table counts from 0 and the names from 1, so j = 15 is f16.ita. The first arg() fills both
  // places marked %1.
  const QString expected = QStringLiteral("Filename: f%1.ita\nSample: s%1\nT\u00B2: %2\nQ: %3")
                               .arg(j + 1)
                               .arg(QString::fromStdString(NumberText(point.x())))
                               .arg(QString::fromStdString(NumberText(point.y())));
  EXPECT_EQ(QToolTip::text(), expected);
  // The tool tip is global to the application, so the hover is ended before another test runs.
  emit far->hovered(point, false);
}

TEST(InfluenceChart, NewSamplesOnlyForTheSameComponentCount) {
  const PcaResult r = MethodSampleResult();
  const OutlierReport report = ComputeOutliers(r, 2);
  // The model is made from r and applied to r, so its new samples must fall on the old ones.
  const AppliedModel applied = ApplyModelToResult(ModelFromResult(r, report.Components), r);
  std::unique_ptr<QChart> chart(MakeInfluenceChart(r, report, &applied));
  auto* fresh = SeriesNamed<QScatterSeries>(chart.get(), kNewSamplesSeries);
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->count(), r.NumSamples);
  for (int j = 0; j < r.NumSamples; ++j) {
    EXPECT_NEAR(fresh->at(j).x(), report.Table.t2(j), 1e-9);
    EXPECT_NEAR(fresh->at(j).y(), report.Table.q(j), 1e-9);
  }
  auto* limit = SeriesNamed<QLineSeries>(chart.get(), kNewT2Limit95Series);
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->at(0).x(), applied.table.limits.t2At95);

  // T² sums over the kept components and Q measures what they leave, so values from a model with 2
  // cannot share a plot with limits for 3. The points are left out and the title says why.
  const OutlierReport three = ComputeOutliers(r, 3);
  std::unique_ptr<QChart> other(MakeInfluenceChart(r, three, &applied));
  EXPECT_EQ(SeriesNamed<QScatterSeries>(other.get(), kNewSamplesSeries), nullptr);
  EXPECT_TRUE(other->title().contains(QStringLiteral("keeps 2")));
}

TEST(ScoresOverlays, HotellingEllipseFromTheTwoComponentLimit) {
  const PcaResult r = MethodSampleResult();
  const int n = r.NumSamples;
  // The last pair is reversed, so a swap of the two axes would show.
  struct Case {
    int x, y;
  } cases[] = {{1, 2}, {2, 3}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    std::unique_ptr<QChart> chart(MakeScoresChart(r, c.x, c.y, Descriptor::None, false));
    AddScoresOverlays(chart.get(), r, true, c.x, c.y, Descriptor::None, {});
    auto* ellipse = SeriesNamed<QLineSeries>(chart.get(), QString::fromUtf8(kHotellingSeries));
    ASSERT_NE(ellipse, nullptr);
    // The ellipse lies in the plane of two factors, so its limit takes 2 components whatever
    // number the model keeps.
    const double limit = T2Limit(0.95, 2, n, SampleOrigin::Model);
    // The eigenvalue times n / (n - 1) is the variance with divisor n - 1; for 16 samples the
    // factor is 16 / 15, about 1.067. Writing 1.0 keeps the division out of integers, where it
    // would give 1.
    const double sx2 = n / (n - 1.0) * r.Eigenvalues[c.x];
    const double sy2 = n / (n - 1.0) * r.Eigenvalues[c.y];
    double xReach = 0, yReach = 0;
    for (const QPointF& p : ellipse->points()) {
      // Every point has to satisfy the ellipse's equation, with a tolerance relative to the limit.
      EXPECT_NEAR(p.x() * p.x() / sx2 + p.y() * p.y() / sy2, limit, 1e-9 * limit);
      xReach = std::max(xReach, std::fabs(p.x())), yReach = std::max(yReach, std::fabs(p.y()));
    }
    // The half-axis is the square root of variance times limit. A point at angle t from the axis
    // falls short by about t² / 2, so the outline must have a point practically on each axis to
    // pass at 1e-9.
    EXPECT_NEAR(xReach, std::sqrt(sx2 * limit), 1e-9 * xReach);
    EXPECT_NEAR(yReach, std::sqrt(sy2 * limit), 1e-9 * yReach);
    // The axes hold the ellipse.
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal)[0]);
    EXPECT_LE(x->min(), -xReach);
    EXPECT_GE(x->max(), xReach);
    EXPECT_TRUE(chart->legend()->isVisible());
  }
  // Without a meaning for T², or unchecked, or one factor against itself: none.
  struct Off {
    bool available, region;
    int x, y;
  } offs[] = {{false, true, 1, 2}, {true, false, 1, 2}, {true, true, 2, 2}};
  for (const Off& o : offs) {
    std::unique_ptr<QChart> chart(MakeScoresChart(r, o.x, o.y, Descriptor::None, false));
    AddScoresOverlays(chart.get(), r, o.available, o.x, o.y, Descriptor::None, {o.region});
    // The one series left is that of the samples themselves.
    EXPECT_EQ(chart->series().size(), 1);
  }
}

TEST(ScoresOverlays, ConcentrationEllipsePerGroupOfThreeOrMore) {
  const PcaResult r = MethodSampleResult();
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 1, 2, Descriptor::Comment, false));
  // The first flag turns the Hotelling ellipse off and the second turns the group ellipses on.
  AddScoresOverlays(chart.get(), r, true, 1, 2, Descriptor::Comment, {false, true});
  const QString suffix = QString::fromUtf8(kConcentrationSuffix);
  EXPECT_TRUE(suffix.contains(QStringLiteral("95 % concentration ellipse")));
  for (const char* group : {"A", "B"}) {
    SCOPED_TRACE(group);
    auto* outline = SeriesNamed<QLineSeries>(chart.get(), group + suffix);
    ASSERT_NE(outline, nullptr);
    // Its colour is its group's.
    EXPECT_EQ(outline->pen().color(), SeriesNamed<QScatterSeries>(chart.get(), group)->color());
    // Centred on the group's mean.
    const int first = group[0] == 'A' ? 1 : 8;
    double mx = 0, my = 0;
    for (int j = first; j < first + 7; ++j)
      mx += r.Scores[1][j] / 7, my += r.Scores[2][j] / 7;
    double cx = 0, cy = 0;
    // The closing point repeats the first one. Counted twice it would pull the average off the
    // centre; without it, points evenly spread in angle average to the centre.
    const int count = outline->count() - 1;  // the first point closes the outline
    for (int i = 0; i < count; ++i)
      cx += outline->at(i).x() / count, cy += outline->at(i).y() / count;
    EXPECT_NEAR(cx, mx, 1e-9);
    EXPECT_NEAR(cy, my, 1e-9);
  }
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart.get(), "C" + suffix), nullptr);  // 2 samples
  EXPECT_EQ(SeriesNamed<QLineSeries>(chart.get(), QString::fromUtf8(kHotellingSeries)), nullptr);
}

TEST(ScoresOverlays, NewSamplesOfAModelAppliedToItsOwnData) {
  const PcaResult r = MethodSampleResult();
  const AppliedModel applied =
      ApplyModelToResult(ModelFromResult(r, ComputeOutliers(r, 2).Components), r);
  std::unique_ptr<QChart> chart(MakeScoresChart(r, 2, 3, Descriptor::None, false));
  // The model keeps 2 components, yet the plot asks for F3: scores of new samples are not confined
  // to the kept factors.
  AddScoresOverlays(chart.get(), r, true, 2, 3, Descriptor::None, {false, false, &applied});
  auto* fresh = SeriesNamed<QScatterSeries>(chart.get(), kScoresNewSamplesSeries);
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->count(), r.NumSamples);
  for (int j = 1; j <= r.NumSamples; ++j) {
    EXPECT_NEAR(fresh->at(j - 1).x(), r.Scores[2][j], 1e-9);
    EXPECT_NEAR(fresh->at(j - 1).y(), r.Scores[3][j], 1e-9);
  }
}

TEST(BiplotChart, ArrowsEndAtTheScaledLoadings) {
  const PcaResult r = SampleResult();
  // The label counts lie above, below and between the extremes for 3 variables: 10 must be cut to
  // 3, while 1 and 2 are taken as they are.
  struct Case {
    int x, y, k;
  } cases[] = {{1, 2, 10}, {2, 3, 1}, {3, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    std::unique_ptr<QChart> chart(MakeBiplotChart(r, c.x, c.y, c.k));
    const double scale = BiplotArrowScale(r, c.x, c.y);
    auto* arrows = SeriesNamed<QLineSeries>(chart.get(), kBiplotArrowsSeries);
    ASSERT_NE(arrows, nullptr);
    // Each variable gives an origin and a tip, and one last origin ends the line: 7 points for 3
    // variables. Returning to the origin keeps one arrow's tip from being joined to the next.
    ASSERT_EQ(arrows->count(), 2 * r.NumVars + 1);
    double longest = 0;
    for (int v = 1; v <= r.NumVars; ++v) {
      EXPECT_EQ(arrows->at(2 * v - 2), QPointF(0, 0));
      EXPECT_EQ(arrows->at(2 * v - 1).x(), scale * r.Eigenvectors[c.x][v]);
      EXPECT_EQ(arrows->at(2 * v - 1).y(), scale * r.Eigenvectors[c.y][v]);
      longest = std::max(longest, std::hypot(arrows->at(2 * v - 1).x(), arrows->at(2 * v - 1).y()));
    }
    // The longest arrow reaches the farthest sample.
    double farthest = 0;
    for (int j = 1; j <= r.NumSamples; ++j)
      farthest = std::max(farthest, std::hypot(r.Scores[c.x][j], r.Scores[c.y][j]));
    // This fixes the scale as the farthest sample's distance divided by the longest loading's
    // length, both measured in the plotted plane.
    EXPECT_NEAR(longest, farthest, 1e-12);
    auto* samples = SeriesNamed<QScatterSeries>(chart.get(), kBiplotSamplesSeries);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->count(), r.NumSamples);
    // The stretch is in both axis titles.
    const QString stretch = QString::number(scale, 'g', 4);
    for (QAbstractAxis* axis : chart->axes())
      EXPECT_TRUE(axis->titleText().endsWith(QString::fromUtf8("loadings × ") + stretch))
          << axis->titleText().toStdString();
    auto* labels = chart->findChild<ChartLabels*>();
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->count(), std::min(c.k, r.NumVars));
  }
  // In F1 x F2, H (0.8, 0.6) and Na (0.6, -0.8) both have length 1 and
  // C2H5 (0, 0) none: with two names, H and Na are named.
  std::unique_ptr<QChart> two(MakeBiplotChart(r, 1, 2, 2));
  auto* labels = two->findChild<ChartLabels*>();
  ASSERT_EQ(labels->count(), 2);
  EXPECT_EQ(labels->text(0), QStringLiteral("H"));
  EXPECT_EQ(labels->text(1), QStringLiteral("Na"));
}

}  // namespace vantor
