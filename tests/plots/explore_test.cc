// The scores as a user explores them: hover tips, zoom, pan and reset, labels
// that never cover each other, equal scales, and groups that outnumber colours.
#include <gtest/gtest.h>

#include <QGraphicsLineItem>
#include <QScatterSeries>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <memory>

#include "sample_result.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/group_legend.h"
#include "ui/plots/plot_page.h"
#include "ui/plots/plot_style.h"
#include "ui/plots/scores_chart.h"

namespace vantor {

namespace {

// `n` samples, each its own Sample value, on a spiral, with many points close
// together in the middle, where labels must give way.
PcaResult ManySamples(int n) {
  PcaResult r;
  r.NumVars = 2;
  r.TotalVariance = 2;
  r.NumSamples = n;
  r.FactorNames = {"", "F1", "F2"};
  r.Eigenvalues = {0, 1.5, 0.5};
  SizeMatrix(r.Scores, 2, n);
  for (TStrVector* v : {&r.FileNames, &r.Ions, &r.Samples, &r.Comments})
    SizeStrVector(*v, n);
  for (int j = 1; j <= n; ++j) {
    const double radius = 0.05 * j;
    r.Scores[1][j] = radius * std::cos(j * 0.9) * 4;  // four times wider than tall
    r.Scores[2][j] = radius * std::sin(j * 0.9);
    r.Samples[j] = "sample-" + std::to_string(j);
    r.FileNames[j] = "f" + std::to_string(j) + ".ita";
  }
  return r;
}

struct ShownChart {
  explicit ShownChart(QChart* chart, QSize size = {800, 500}) {
    // The view gives up its own first chart without deleting it.
    ReplaceChart(&view, chart);
    view.resize(size);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QChart* chart() { return view.chart(); }
  QValueAxis* axis(Qt::Orientation o) { return qobject_cast<QValueAxis*>(chart()->axes(o)[0]); }
  ExploreChartView view;
};

}  // namespace

TEST(ExploreScores, HoverShowsTheToolTipOfThePointUnderTheMouse) {
  const PcaResult r = SampleResult();
  ShownChart shown(MakeScoresChart(r, 1, 2, Descriptor::Ion, false));
  // Grouped by ion: "+" holds samples 1, 2 and 4, "-" sample 3.
  const struct {
    int series, point, sample;
  } cases[] = {{0, 0, 1}, {0, 1, 2}, {0, 2, 4}, {1, 0, 3}};
  for (const auto& c : cases) {
    auto* series = qobject_cast<QScatterSeries*>(shown.chart()->series()[c.series]);
    const QPointF scene =
        shown.chart()->mapToScene(shown.chart()->mapToPosition(series->at(c.point), series));
    const QPoint at = shown.view.mapFromScene(scene);
    const QString expected = ScoreToolTip(r, c.sample, 1, 2);
    EXPECT_EQ(shown.view.toolTipAt(at), expected) << c.sample;
    EXPECT_EQ(shown.view.toolTipAt(at + QPoint(3, -2)), expected) << "near " << c.sample;
    QTest::mouseMove(shown.view.viewport(), at);
    EXPECT_EQ(QToolTip::text(), expected) << c.sample;
  }
  // Away from every point there is nothing to show.
  EXPECT_TRUE(shown.view.toolTipAt(QPoint(3, 3)).isEmpty());
  QToolTip::hideText();
}

TEST(ExploreScores, ZoomPanAndResetMoveTheRanges) {
  ShownChart shown(MakeScoresChart(SampleResult(), 1, 2, Descriptor::None, false));
  QValueAxis* x = shown.axis(Qt::Horizontal);
  QValueAxis* y = shown.axis(Qt::Vertical);
  const double x0 = x->min(), x1 = x->max(), y0 = y->min(), y1 = y->max();
  const QRectF area = shown.chart()->plotArea();
  // The rubber band's rectangle: the left half of the plot.
  shown.chart()->zoomIn(QRectF(area.topLeft(), QSizeF(area.width() / 2, area.height())));
  EXPECT_NEAR(x->max() - x->min(), (x1 - x0) / 2, 1e-9);
  EXPECT_NEAR(x->min(), x0, 1e-9);
  const double zoomedMin = x->min();
  QTest::keyClick(&shown.view, Qt::Key_Right);
  EXPECT_GT(x->min(), zoomedMin);  // panned right, same width
  EXPECT_NEAR(x->max() - x->min(), (x1 - x0) / 2, 1e-9);
  QTest::keyClick(&shown.view, Qt::Key_Up);
  EXPECT_GT(y->min(), y0);
  shown.view.resetView();
  EXPECT_DOUBLE_EQ(x->min(), x0);
  EXPECT_DOUBLE_EQ(x->max(), x1);
  EXPECT_DOUBLE_EQ(y->min(), y0);
  EXPECT_DOUBLE_EQ(y->max(), y1);
}

TEST(ExploreScores, LabelsOnShowNeverOverlap) {
  // The texts drawn, checked pairwise and against the plot area.
  auto drawnLabels = [](QChart* chart, ChartLabels* labels) {
    std::vector<QRectF> drawn;
    for (int i = 0; i < labels->count(); ++i) {
      if (!labels->shown(i)) continue;
      for (const QRectF& other : drawn)
        EXPECT_FALSE(other.intersects(labels->rect(i))) << i;
      EXPECT_TRUE(chart->plotArea().contains(labels->rect(i))) << i;
      drawn.push_back(labels->rect(i));
    }
    return drawn.size();
  };
  for (int n : {4, 40, 200}) {
    ShownChart shown(MakeScoresChart(ManySamples(n), 1, 2, Descriptor::None, true));
    auto* labels = shown.chart()->findChild<ChartLabels*>();
    ASSERT_NE(labels, nullptr);
    ASSERT_EQ(labels->count(), n);
    const size_t drawn = drawnLabels(shown.chart(), labels);
    EXPECT_GT(drawn, 0u) << n;
    if (n == 4) {
      EXPECT_EQ(drawn, 4u);  // room for every one
    }
    if (n == 200) {
      EXPECT_LT(drawn, 200u);  // the crowded middle gives some up
    }
    // Zoomed in, the texts move with their points and still keep apart.
    shown.chart()->zoom(3.0);
    drawnLabels(shown.chart(), labels);
  }
}

TEST(ExploreScores, EqualScalesGiveAUnitTheSameLengthOnBothAxes) {
  for (QSize size : {QSize(800, 500), QSize(420, 600)}) {
    ShownChart shown(MakeScoresChart(ManySamples(30), 1, 2, Descriptor::None, false, true), size);
    const QRectF area = shown.chart()->plotArea();
    QValueAxis* x = shown.axis(Qt::Horizontal);
    QValueAxis* y = shown.axis(Qt::Vertical);
    const double perPixelX = (x->max() - x->min()) / area.width();
    const double perPixelY = (y->max() - y->min()) / area.height();
    EXPECT_NEAR(perPixelX / perPixelY, 1.0, 1e-9) << size.width();
    // Every sample stays in view.
    for (QAbstractSeries* s : shown.chart()->series()) {
      auto* series = qobject_cast<QScatterSeries*>(s);
      for (int i = 0; i < series->count(); ++i) {
        EXPECT_TRUE(x->min() <= series->at(i).x() && series->at(i).x() <= x->max());
        EXPECT_TRUE(y->min() <= series->at(i).y() && series->at(i).y() <= y->max());
      }
    }
    // The zero lines cross the plot area where the axes read zero.
    int zeroLines = 0;
    for (QGraphicsItem* item : shown.chart()->childItems()) {
      auto* line = dynamic_cast<QGraphicsLineItem*>(item);
      if (!line || !line->isVisible()) continue;
      ++zeroLines;
      const QPointF zero = shown.chart()->mapToPosition(QPointF(0, 0));
      const QLineF l = line->line();
      EXPECT_TRUE(std::abs(l.x1() - zero.x()) < 0.5 || std::abs(l.y1() - zero.y()) < 0.5);
    }
    EXPECT_EQ(zeroLines, 2);
  }
}

TEST(ExploreScores, GroupsBeyondThePaletteTakeOtherShapesAndAllReachTheLegend) {
  const int n = 40;
  ShownChart shown(MakeScoresChart(ManySamples(n), 1, 2, Descriptor::Sample, false), {900, 500});
  ASSERT_EQ(shown.chart()->series().size(), n);
  const QSet<QRgb> palette = {0xff0072b2, 0xffd55e00, 0xff009e73, 0xffcc79a7,
                              0xffe69f00, 0xff56b4e9, 0xff000000, 0xfff0e442};
  QSet<QPair<QRgb, int>> looks;
  for (QAbstractSeries* s : shown.chart()->series()) {
    auto* series = qobject_cast<QScatterSeries*>(s);
    EXPECT_TRUE(palette.contains(series->color().rgba())) << series->name().toStdString();
    looks.insert({series->color().rgba(), int(series->markerShape())});
  }
  EXPECT_EQ(looks.size(), n);  // no two groups look alike
  auto* legend = shown.chart()->findChild<GroupLegend*>();
  ASSERT_NE(legend, nullptr);
  ASSERT_EQ(legend->count(), n);
  const QRectF whole(QPointF(0, 0), shown.chart()->size());
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(legend->text(i), QStringLiteral("sample-%1").arg(i + 1));
    EXPECT_TRUE(whole.contains(legend->entryRect(i))) << i;
    EXPECT_FALSE(legend->entryRect(i).intersects(shown.chart()->plotArea())) << i;
    for (int k = 0; k < i; ++k)
      EXPECT_FALSE(legend->entryRect(i).intersects(legend->entryRect(k))) << i << " " << k;
  }
}

}  // namespace vantor
