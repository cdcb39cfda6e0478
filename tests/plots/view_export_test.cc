// Exports follow the view: after a zoom or a pan, a picture shows the ranges
// on screen, read back from the charts and from the files written.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <memory>

#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/axis_scales.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/plot_page.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/view_ranges.h"

namespace vantor {

namespace {

QValueAxis* Axis(QChart* chart, Qt::Alignment side) {
  for (QAbstractAxis* axis : chart->axes())
    if (axis->alignment() == side) return qobject_cast<QValueAxis*>(axis);
  return nullptr;
}

QRectF Ranges(QChart* chart) {
  QValueAxis* x = Axis(chart, Qt::AlignBottom);
  QValueAxis* y = Axis(chart, Qt::AlignLeft);
  return QRectF(QPointF(x->min(), y->min()), QPointF(x->max(), y->max()));
}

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

struct Shown {
  explicit Shown(QChart* chart) {
    ReplaceChart(&view, chart);
    view.resize(800, 500);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  ExploreChartView view;
};

}  // namespace

// A fresh chart takes the view's ranges only once the user moved them, by a
// zoom or by a pan alone; Reset view undoes either and leaves the fresh chart
// its own.
TEST(ViewRanges, FreshChartsFollowZoomAndPanOnly) {
  const PcaResult r = SampleResult();
  enum class Move { None, Zoom, Pan, ZoomThenReset, PanThenReset };
  for (Move move : {Move::None, Move::Zoom, Move::Pan, Move::ZoomThenReset, Move::PanThenReset}) {
    Shown shown(MakeScoresChart(r, 1, 2, Descriptor::None, false));
    QChart* chart = shown.view.chart();
    const QRectF own = Ranges(chart);
    const QRectF area = chart->plotArea();
    if (move == Move::Zoom || move == Move::ZoomThenReset)
      chart->zoomIn(QRectF(area.topLeft(), QSizeF(area.width() / 2, area.height() / 3)));
    if (move == Move::Pan || move == Move::PanThenReset)
      QTest::keyClick(&shown.view, Qt::Key_Right);
    const bool reset = move == Move::ZoomThenReset || move == Move::PanThenReset;
    if (reset) shown.view.resetView();
    const QRectF onScreen = Ranges(chart);
    EXPECT_EQ(onScreen == own, move == Move::None || reset) << static_cast<int>(move);

    std::unique_ptr<QChart> fresh(MakeScoresChart(r, 1, 2, Descriptor::None, false));
    FollowView(fresh.get(), chart);
    EXPECT_EQ(Ranges(fresh.get()), onScreen) << static_cast<int>(move);
  }
}

// With equal scales the picture has its own shape: it keeps the region shown in
// view, with a unit as long across as up.
TEST(ViewRanges, EqualScalesKeepTheRegionShown) {
  const PcaResult r = SampleResult();
  Shown shown(MakeScoresChart(r, 1, 2, Descriptor::None, false, true));
  QChart* chart = shown.view.chart();
  const QRectF area = chart->plotArea();
  chart->zoomIn(QRectF(area.topLeft(), QSizeF(area.width() / 3, area.height() / 2)));
  const QRectF onScreen = Ranges(chart);

  QChartView picture(MakeScoresChart(r, 1, 2, Descriptor::None, false, true));
  FollowView(picture.chart(), chart);
  picture.resize(400, 600);  // another shape than the window's
  picture.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
  const QRectF drawn = Ranges(picture.chart());
  const QRectF plot = picture.chart()->plotArea();
  EXPECT_NEAR(drawn.width() / plot.width(), drawn.height() / plot.height(), 1e-9);
  EXPECT_TRUE(drawn.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(onScreen));
  EXPECT_NEAR(drawn.center().x(), onScreen.center().x(), 1e-9);
  EXPECT_NEAR(drawn.center().y(), onScreen.center().y(), 1e-9);
}

// From the window: a zoomed loadings plot saves the sticks on screen, named
// under the axis; after Reset view it saves them all again.
TEST(ViewRanges, WindowExportsDrawWhatIsShown) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PlotsWindow window;
  window.setResult(SampleResult());
  QString answer;
  window.setSaveFileChooser([&](QWidget*, const QString&, const QString&) { return answer; });
  window.resize(1000, 650);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.findChild<QTabWidget*>("plotTabs")->setCurrentIndex(2);
  auto* view = window.findChild<ExploreChartView*>("loadingsChart");
  ASSERT_NE(view, nullptr);
  auto save = [&](const QString& name) {
    answer = dir.filePath(name);
    window.findChild<QPushButton*>("exportSvg")->click();
    return SvgTexts(answer);
  };
  const QString na = QStringLiteral("Na");
  const QString c2h5 = QString::fromUtf8("C\u2082H\u2085");

  const QStringList whole = save("whole.svg");
  EXPECT_TRUE(whole.contains(QStringLiteral("H")) && whole.contains(na) && whole.contains(c2h5));

  // The sticks stand at 1, 2, 3: a zoom onto the first leaves H alone in view.
  QChart* chart = view->chart();
  const QRectF area = chart->plotArea();
  const double perVariable = area.width() / 3;
  chart->zoomIn(
      QRectF(area.left() + perVariable * 0.25, area.top(), perVariable * 0.5, area.height()));
  auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
  ASSERT_NE(x, nullptr);
  ASSERT_LT(x->max(), 1.5);
  const QStringList zoomed = save("zoomed.svg");
  EXPECT_TRUE(zoomed.contains(QStringLiteral("H")));
  EXPECT_FALSE(zoomed.contains(na));
  EXPECT_FALSE(zoomed.contains(c2h5));

  view->resetView();
  EXPECT_EQ(save("reset.svg"), whole);
}

}  // namespace vantor
