// Exports follow the view: after a zoom or a pan, a picture shows the ranges
// on screen, read back from the figures and from the files written; a reset
// gives the figure its own ranges again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "figure_probe.h"
#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

QStringList SvgTexts(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QStringList texts;
  QXmlStreamReader xml(file.readAll());
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText().trimmed();
  }
  return texts;
}

QRectF Ranges(const QCustomPlot& plot) {
  return QRectF(QPointF(plot.xAxis->range().lower, plot.yAxis->range().lower),
                QPointF(plot.xAxis->range().upper, plot.yAxis->range().upper));
}

void Press(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The rubber band of a zoom, dragged from one corner to the other.
void ZoomOnto(FigureView* view, QRect rect) {
  Press(view, QEvent::MouseButtonPress, rect.topLeft(), Qt::LeftButton, Qt::LeftButton);
  Press(view, QEvent::MouseMove, rect.center(), Qt::NoButton, Qt::LeftButton);
  Press(view, QEvent::MouseMove, rect.bottomRight(), Qt::NoButton, Qt::LeftButton);
  Press(view, QEvent::MouseButtonRelease, rect.bottomRight(), Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// An export takes the view's ranges only once the user moved them, by a zoom
// or by a pan alone; Reset view undoes either and leaves the export its own.
TEST(ViewRanges, ExportsFollowZoomAndPanOnly) {
  const PcaResult r = SampleResult();
  PlotsWindow window;
  window.setResult(r);
  window.resize(1000, 650);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  enum class Move { None, Zoom, Pan, ZoomThenReset, PanThenReset };
  for (int tab : {1, 2, 4}) {
    tabs->setCurrentIndex(tab);
    auto* page = static_cast<PlotPage*>(tabs->widget(tab));
    FigureView* view = page->figureView();
    for (Move move : {Move::None, Move::Zoom, Move::Pan, Move::ZoomThenReset, Move::PanThenReset}) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << ", move " << static_cast<int>(move));
      page->redraw();
      view->replot();
      const QRectF own = Ranges(*view);
      const QRect area = view->axisRect()->rect();
      if (move == Move::Zoom || move == Move::ZoomThenReset)
        ZoomOnto(view,
                 QRect(area.topLeft() + QPoint(2, 2), QSize(area.width() / 2, area.height() / 3)));
      if (move == Move::Pan || move == Move::PanThenReset) QTest::keyClick(view, Qt::Key_Right);
      const bool reset = move == Move::ZoomThenReset || move == Move::PanThenReset;
      if (reset) view->resetView();
      const QRectF onScreen = Ranges(*view);
      EXPECT_EQ(onScreen == own, move == Move::None || reset);
      EXPECT_EQ(page->exportChoice().range.has_value(), !(move == Move::None || reset));

      // The picture is drawn from the same choice the export takes.
      FigurePlot picture{FigureStyle(4.0)};
      DrawFigure(picture, page->result(), page->exportChoice());
      picture.layOutAt(QSize(964, 723));
      if (move == Move::None || reset) {
        FigurePlot fresh{FigureStyle(4.0)};
        DrawFigure(fresh, page->result(), page->choice());
        fresh.layOutAt(QSize(964, 723));
        EXPECT_EQ(Ranges(picture), Ranges(fresh));
        EXPECT_FALSE(picture.zoomed());
      } else {
        // The region shown, whole: as it is, or widened about its centre to
        // keep a unit as long across as up (a figure of equal scales).
        const QRectF drawn = Ranges(picture);
        EXPECT_TRUE(picture.zoomed());
        EXPECT_TRUE(drawn.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(onScreen));
        EXPECT_NEAR(drawn.center().x(), onScreen.center().x(), 1e-9 * onScreen.width());
        EXPECT_NEAR(drawn.center().y(), onScreen.center().y(), 1e-9 * onScreen.height());
        if (drawn != onScreen) {
          const QRect plot = picture.axisRect()->rect();
          EXPECT_NEAR((drawn.width() / plot.width()) / (drawn.height() / plot.height()), 1.0, 0.01);
        }
      }
    }
  }
}

// With equal scales the picture has its own shape: after a zoom or a pan it
// keeps the region shown in the view, with a unit as long across as up.
TEST(ViewRanges, EqualScalesKeepTheRegionShown) {
  const PcaResult r = SampleResult();
  FigureChoice choice;
  choice.kind = FigureKind::Scores;
  choice.equalScales = true;
  for (bool pan : {false, true}) {
    SCOPED_TRACE(pan ? "pan" : "zoom");
    FigureView view;
    view.resize(800, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.showFigure(r, choice);
    view.replot();
    const QRect area = view.axisRect()->rect();
    if (pan)
      QTest::keyClick(&view, Qt::Key_Right);
    else
      ZoomOnto(&view,
               QRect(area.topLeft() + QPoint(2, 2), QSize(area.width() / 3, area.height() / 2)));
    ASSERT_TRUE(view.shownRange().has_value());
    const FigureRange shown = *view.shownRange();
    const QRectF onScreen(QPointF(shown.xLower, shown.yLower), QPointF(shown.xUpper, shown.yUpper));

    FigureChoice exported = choice;
    exported.range = shown;
    for (QSize size : {QSize(964, 723), QSize(400, 600)}) {  // other shapes than the view's
      SCOPED_TRACE(size.width());
      FigurePlot picture{FigureStyle(4.0)};
      DrawFigure(picture, r, exported);
      picture.layOutAt(size);
      const QRectF drawn = Ranges(picture);
      const QRect plot = picture.axisRect()->rect();
      EXPECT_NEAR((drawn.width() / plot.width()) / (drawn.height() / plot.height()), 1.0, 0.01);
      EXPECT_TRUE(drawn.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(onScreen));
      EXPECT_NEAR(drawn.center().x(), onScreen.center().x(), 1e-9 * onScreen.width());
      EXPECT_NEAR(drawn.center().y(), onScreen.center().y(), 1e-9 * onScreen.height());
    }
  }
}

// From the window: a zoomed loadings plot saves the sticks on screen, named
// where they stand; after Reset view it saves them all again.
TEST(ViewRanges, WindowExportsDrawWhatIsShown) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const PcaResult r = SampleResult();
  QString answer;
  PlotsServices services = DefaultPlotsServices();
  services.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    return answer;
  };
  PlotsWindow window(services);
  window.setResult(r);
  window.resize(1000, 650);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.findChild<QTabWidget*>("plotTabs")->setCurrentIndex(2);
  auto* view = window.findChild<FigureView*>("loadingsChart");
  ASSERT_NE(view, nullptr);
  view->replot();
  auto save = [&](const QString& name) {
    answer = dir.filePath(name);
    window.findChild<QPushButton*>("exportSvg")->click();
    return SvgTexts(answer);
  };
  const QString h = QStringLiteral("H");
  const QString na = QStringLiteral("Na");
  const QString c2h5 = QString::fromUtf8("C\u2082H\u2085");

  const QStringList whole = save("whole.svg");
  EXPECT_TRUE(whole.contains(h) && whole.contains(na) && whole.contains(c2h5))
      << whole.join(" | ").toStdString();

  // A zoom onto the stick of H (the largest loading of F1, 0.8) leaves it alone in view.
  const std::vector<probe::PlotPoint> points = probe::PlanePoints(*view);
  const auto stick = std::find_if(points.begin(), points.end(), [&](const probe::PlotPoint& p) {
    return probe::Near(p.y, r.Eigenvectors[1][1], 1e-12);
  });
  ASSERT_NE(stick, points.end());
  double gap = 1e300;  // to the next stick across
  for (const probe::PlotPoint& p : points)
    if (p.x != stick->x) gap = std::min(gap, std::abs(p.x - stick->x));
  // Across, a third of the way to the neighbours on either side; up, the
  // whole height (a zoom starts inside the plot).
  const QRect area = view->axisRect()->rect();
  const int from = qRound(probe::PixelOf(*view, stick->x - gap / 3, 0).x());
  const int to = qRound(probe::PixelOf(*view, stick->x + gap / 3, 0).x());
  ZoomOnto(view, QRect(QPoint(from, area.top() + 1), QPoint(to, area.bottom() - 1)));
  ASSERT_TRUE(view->shownRange().has_value());
  ASSERT_TRUE(view->xAxis->range().contains(stick->x));
  const QStringList zoomed = save("zoomed.svg");
  EXPECT_TRUE(zoomed.contains(h)) << zoomed.join(" | ").toStdString();
  EXPECT_FALSE(zoomed.contains(na));
  EXPECT_FALSE(zoomed.contains(c2h5));

  view->resetView();
  EXPECT_EQ(save("reset.svg"), whole);
}

}  // namespace vantor
