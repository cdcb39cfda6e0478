// The figures as a user explores them on screen (FigureView on the offscreen
// platform): hover tips of samples and of loadings sticks, zoom by a dragged
// rectangle and by the wheel, pan by the middle button and the arrow keys,
// reset by Home and the right button, equal scales, and groups that outnumber
// the colours.
#include <gtest/gtest.h>

#include <QSet>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "figure_probe.h"
#include "sample_result.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/figure_view.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

FigureChoice Scores(Descriptor colourBy = Descriptor::None) {
  FigureChoice c;
  c.kind = FigureKind::Scores;
  c.colourBy = colourBy;
  return c;
}

// A figure on screen, shown and laid out at its size.
struct Shown {
  Shown(const PcaResult& result, const FigureChoice& choice, QSize size = {800, 500}) {
    view.resize(size);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showFigure(result, choice);
    view.replot();
  }
  QPoint at(double x, double y) { return probe::PixelOf(view, x, y).toPoint(); }
  QCPRange x() const { return view.xAxis->range(); }
  QCPRange y() const { return view.yAxis->range(); }
  FigureView view;
};

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Moves the pointer to `at` and waits for the tool tip to read `tip`: on a
// real display the pointer's move comes back as an event of the window
// system, a moment later. Gives the text shown at the end.
QString HoverAndWait(QWidget* widget, QPoint at, const QString& tip) {
  QTest::mouseMove(widget, at);
  for (int waited = 0; QToolTip::text() != tip && waited < 2000; waited += 10)
    QTest::qWait(10);
  return QToolTip::text();
}

// A drag from `from` to `to` with `button` held.
void Drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to) {
  Send(widget, QEvent::MouseButtonPress, from, button, button);
  Send(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
  Send(widget, QEvent::MouseMove, to, Qt::NoButton, button);
  Send(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

}  // namespace

TEST(ExploreFigures, HoverOverASampleShowsItsName) {
  const PcaResult r = SampleResult();
  for (Descriptor grouping : {Descriptor::None, Descriptor::Ion}) {
    Shown shown(r, Scores(grouping));
    for (int j = 1; j <= r.NumSamples; ++j) {
      SCOPED_TRACE(j);
      const QPoint at = shown.at(r.Scores[1][j], r.Scores[2][j]);
      const QString tip = shown.view.toolTipAt(at);
      EXPECT_TRUE(tip.contains(QString::fromStdString(r.Samples[j]))) << tip.toStdString();
      // The pointer need not hit the pixel.
      EXPECT_EQ(shown.view.toolTipAt(at + QPoint(3, -2)), tip);
      EXPECT_EQ(HoverAndWait(&shown.view, at, tip), tip);
      for (int k = 1; k <= r.NumSamples; ++k) {
        if (k != j) {
          EXPECT_FALSE(tip.contains(QString::fromStdString(r.Samples[k])));
        }
      }
    }
    // Away from every point there is nothing to show.
    const QPoint corner = shown.view.axisRect()->rect().topLeft() + QPoint(2, 2);
    EXPECT_TRUE(shown.view.toolTipAt(corner).isEmpty());
  }
  QToolTip::hideText();
}

TEST(ExploreFigures, HoverOverALoadingsStickShowsItsVariable) {
  PcaResult r = SampleResult();
  // Names none of which holds another, with masses and without.
  for (const TStrVector& names : {TStrVector{"", "Na 22.99 u", "K 38.96 u", "Cs 132.91 u"},
                                  TStrVector{"", "sodium", "potassium", "caesium"}}) {
    r.VarNames = names;
    FigureChoice choice;
    choice.kind = FigureKind::Loadings;
    for (int factor : {1, 2}) {
      choice.factor = factor;
      Shown shown(r, choice);
      const std::vector<probe::PlotPoint> points = probe::PlanePoints(shown.view);
      for (int v = 1; v <= r.NumVars; ++v) {
        const double loading = r.Eigenvectors[factor][v];
        if (loading == 0) continue;  // a stick of no length has no end to point at
        SCOPED_TRACE(names[v] + " of F" + std::to_string(factor));
        // The stick's end: the one point of the figure at this loading.
        const auto end = std::find_if(points.begin(), points.end(), [&](const probe::PlotPoint& p) {
          return probe::Near(p.y, loading, 1e-12);
        });
        ASSERT_NE(end, points.end());
        const QPoint at = shown.at(end->x, end->y);
        const QString tip = shown.view.toolTipAt(at);
        EXPECT_TRUE(tip.contains(QString::fromStdString(names[v]).section(' ', 0, 0)))
            << tip.toStdString();
        for (int w = 1; w <= r.NumVars; ++w) {
          if (w != v) {
            EXPECT_FALSE(tip.contains(QString::fromStdString(names[w]).section(' ', 0, 0)))
                << tip.toStdString();
          }
        }
        EXPECT_EQ(HoverAndWait(&shown.view, at, tip), tip);
      }
    }
  }
  QToolTip::hideText();
}

TEST(ExploreFigures, ZoomPanAndResetMoveTheRanges) {
  Shown shown(SampleResult(), Scores());
  FigureView& view = shown.view;
  const QCPRange x0 = shown.x(), y0 = shown.y();
  EXPECT_FALSE(view.shownRange().has_value());
  const QRect area = view.axisRect()->rect();

  // A rectangle dragged over the left half, full height.
  Drag(&view, Qt::LeftButton, area.topLeft() + QPoint(1, 1),
       QPoint(area.center().x(), area.bottom() - 1));
  ASSERT_TRUE(view.shownRange().has_value());
  EXPECT_LT(shown.x().size(), x0.size() * 0.6);
  EXPECT_NEAR(shown.x().lower, x0.lower, x0.size() * 0.02);
  const QCPRange zoomed = shown.x();
  EXPECT_DOUBLE_EQ(view.shownRange()->xLower, zoomed.lower);
  EXPECT_DOUBLE_EQ(view.shownRange()->xUpper, zoomed.upper);

  // The arrow keys pan by a tenth of the axis; the zoom stays.
  QTest::keyClick(&view, Qt::Key_Right);
  EXPECT_GT(shown.x().lower, zoomed.lower);
  EXPECT_NEAR(shown.x().size(), zoomed.size(), 1e-9 * zoomed.size());
  QTest::keyClick(&view, Qt::Key_Left);
  EXPECT_NEAR(shown.x().lower, zoomed.lower, 1e-9 * zoomed.size());
  const QCPRange yBefore = shown.y();
  QTest::keyClick(&view, Qt::Key_Up);
  EXPECT_GT(shown.y().lower, yBefore.lower);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_NEAR(shown.y().lower, yBefore.lower, 1e-9 * yBefore.size());

  // Home returns to the figure's own ranges.
  QTest::keyClick(&view, Qt::Key_Home);
  EXPECT_DOUBLE_EQ(shown.x().lower, x0.lower);
  EXPECT_DOUBLE_EQ(shown.x().upper, x0.upper);
  EXPECT_DOUBLE_EQ(shown.y().lower, y0.lower);
  EXPECT_DOUBLE_EQ(shown.y().upper, y0.upper);
  EXPECT_FALSE(view.shownRange().has_value());

  // The middle button drags the data with the pointer: to the right, the
  // ranges move left.
  Drag(&view, Qt::MiddleButton, area.center(), area.center() + QPoint(area.width() / 4, 0));
  EXPECT_LT(shown.x().lower, x0.lower);
  EXPECT_NEAR(shown.x().size(), x0.size(), 1e-9 * x0.size());
  EXPECT_NEAR(shown.y().lower, y0.lower, 1e-9 * y0.size());
  ASSERT_TRUE(view.shownRange().has_value());
  // The right button resets too.
  Send(&view, QEvent::MouseButtonPress, area.center(), Qt::RightButton, Qt::RightButton);
  Send(&view, QEvent::MouseButtonRelease, area.center(), Qt::RightButton, Qt::NoButton);
  EXPECT_DOUBLE_EQ(shown.x().lower, x0.lower);
  EXPECT_FALSE(view.shownRange().has_value());

  // The wheel zooms about the pointer, and counts as a zoom.
  QWheelEvent wheel(QPointF(area.center()), QPointF(view.mapToGlobal(area.center())), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  EXPECT_LT(shown.x().size(), x0.size());
  EXPECT_TRUE(view.shownRange().has_value());
  view.resetView();
  EXPECT_DOUBLE_EQ(shown.x().upper, x0.upper);
  EXPECT_FALSE(view.shownRange().has_value());
}

TEST(ExploreFigures, EqualScalesGiveAUnitTheSameLengthOnBothAxes) {
  const PcaResult r = SpiralResult(30);
  FigureChoice choice = Scores();
  choice.equalScales = true;
  for (QSize size : {QSize(800, 500), QSize(420, 600)}) {
    SCOPED_TRACE(size.width());
    Shown shown(r, choice, size);
    const QRect area = shown.view.axisRect()->rect();
    const double perPixelX = shown.x().size() / area.width();
    const double perPixelY = shown.y().size() / area.height();
    EXPECT_NEAR(perPixelX / perPixelY, 1.0, 0.01);
    // Every sample stays in view.
    for (int j = 1; j <= r.NumSamples; ++j) {
      EXPECT_TRUE(shown.x().contains(r.Scores[1][j])) << j;
      EXPECT_TRUE(shown.y().contains(r.Scores[2][j])) << j;
    }
    // The zero lines cross the plane where the axes read zero.
    EXPECT_TRUE(probe::HasLineAt(shown.view, Qt::Vertical, 0.0));
    EXPECT_TRUE(probe::HasLineAt(shown.view, Qt::Horizontal, 0.0));
    // A new size keeps the rule.
    shown.view.resize(size.height(), size.width());
    shown.view.replot();
    const QRect resized = shown.view.axisRect()->rect();
    EXPECT_NEAR((shown.x().size() / resized.width()) / (shown.y().size() / resized.height()), 1.0,
                0.01);
  }
}

TEST(ExploreFigures, GroupsBeyondThePaletteTakeOtherShapesAndAllReachTheLegend) {
  const int n = 40;
  const PcaResult r = SpiralResult(n);
  Shown shown(r, Scores(Descriptor::Sample), {900, 500});
  QSet<QRgb> palette;
  for (int g = 0; g < kGroupColours; ++g)
    palette.insert(OkabeIto(g).rgb());
  QSet<QPair<QRgb, int>> looks;
  std::vector<QRectF> entries;
  const QRectF whole(QPointF(0, 0), QSizeF(shown.view.size()));
  const QRectF plane = shown.view.axisRect()->rect();
  for (int j = 1; j <= n; ++j) {
    const QString name = QStringLiteral("sample-%1").arg(j);
    QCPAbstractPlottable* group = probe::LegendPlottable(shown.view, name);
    ASSERT_NE(group, nullptr) << j;
    const std::vector<QPointF> points = probe::PointsOf(shown.view, group);
    ASSERT_EQ(points.size(), 1u) << j;
    EXPECT_EQ(points[0], QPointF(r.Scores[1][j], r.Scores[2][j]));
    auto* graph = qobject_cast<QCPGraph*>(group);
    ASSERT_NE(graph, nullptr) << j;
    // A filled marker shows the group's colour in its fill; an open one in its outline.
    const QCPScatterStyle style = graph->scatterStyle();
    const bool filled = style.brush().style() != Qt::NoBrush;
    const QRgb colour = (filled ? style.brush().color() : style.pen().color()).rgb();
    if (filled) {
      EXPECT_TRUE(palette.contains(colour)) << j;
    }
    looks.insert({colour, static_cast<int>(style.shape())});
    // Each entry is drawn whole, outside the plane and clear of the others.
    QCPAbstractLegendItem* item = shown.view.legend->itemWithPlottable(group);
    ASSERT_NE(item, nullptr);
    const QRectF box = item->outerRect();
    EXPECT_TRUE(whole.contains(box)) << j;
    EXPECT_FALSE(probe::Overlap(box, plane)) << j;
    for (const QRectF& other : entries)
      EXPECT_FALSE(probe::Overlap(box, other)) << j;
    entries.push_back(box);
  }
  EXPECT_EQ(looks.size(), n);  // no two groups look alike
}

}  // namespace vantor
