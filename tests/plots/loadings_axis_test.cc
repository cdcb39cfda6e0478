// The loadings plot against mass or name, and its names with many variables.
#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChartView>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "sample_result.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/name_axis.h"
#include "ui/plots/plot_export.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

// `n` variables named by mass when `withMass`, loadings of both signs with one
// lone strong negative among many positives.
PcaResult ManyVariables(int n, bool withMass) {
  PcaResult r;
  r.NumVars = n;
  r.NumSamples = 2;
  r.TotalVariance = n;
  SizeVector(r.Eigenvalues, n);
  SizeStrVector(r.VarNames, n);
  SizeStrVector(r.FactorNames, n);
  SizeMatrix(r.Eigenvectors, n, n);
  for (int v = 1; v <= n; ++v) {
    r.Eigenvalues[v] = 1;
    r.FactorNames[v] = "F" + std::to_string(v);
    r.VarNames[v] = withMass ? std::to_string(v) + ".01 u" : "ion" + std::to_string(v);
    r.Eigenvectors[1][v] = 0.05 + 0.04 * std::fabs(std::sin(v * 0.7));
  }
  r.Eigenvectors[1][n / 2] = -0.06;  // smaller than every positive one
  return r;
}

// The texts of an SVG picture.
QStringList SvgTexts(const QByteArray& bytes) {
  QStringList texts;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText().trimmed();
  }
  return texts;
}

// The name labels under the axis as drawn: variable, text and extent in the
// chart's coordinates, in file order.
struct AxisName {
  int variable;
  QString text;
  double left, right;
};
std::vector<AxisName> AxisNames(QChart* chart) {
  auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
  EXPECT_NE(axis, nullptr);
  std::vector<AxisName> names;
  if (axis == nullptr) return names;
  const QFontMetricsF metrics(axis->labelsFont());
  for (const QString& text : axis->categoriesLabels()) {
    const double v = axis->endValue(text);
    const double x = chart->mapToPosition(QPointF(v, 0.0), chart->series()[0]).x();
    const double half = metrics.horizontalAdvance(text) / 2;
    names.push_back({static_cast<int>(v), text, x - half, x + half});
  }
  return names;
}

}  // namespace

TEST(LoadingsAxis, SticksStandAtTheMassWhenEveryNameHasOne) {
  const struct {
    bool withMass;
    double firstX;
  } cases[] = {{true, 1.01}, {false, 1.0}};
  for (const auto& c : cases) {
    std::unique_ptr<QChart> chart(MakeLoadingsChart(ManyVariables(5, c.withMass), 1, 2));
    auto* sticks = qobject_cast<QLineSeries*>(chart->series()[0]);
    EXPECT_EQ(sticks->at(0).x(), c.firstX);
    EXPECT_EQ(sticks->at(3 * 4).x(), c.withMass ? 5.01 : 5.0);
    QAbstractAxis* x = chart->axes(Qt::Horizontal)[0];
    if (c.withMass) {
      EXPECT_NE(qobject_cast<QValueAxis*>(x), nullptr);
      EXPECT_EQ(x->titleText(), QStringLiteral("m/z (u)"));
    } else {
      EXPECT_EQ(x->titleText(), QStringLiteral("Variable (file order)"));
    }
  }
}

TEST(LoadingsAxis, ManyVariablesNameBothSignsWithoutOverlap) {
  const PcaResult r = ManyVariables(300, false);
  QChartView view(MakeLoadingsChart(r, 1, kDefaultLabelCount));
  view.resize(900, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* labels = view.chart()->findChild<ChartLabels*>();
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->count(), kDefaultLabelCount);
  bool negativeNamed = false;
  std::vector<QRectF> drawn;
  for (int i = 0; i < labels->count(); ++i) {
    negativeNamed = negativeNamed || labels->text(i) == QStringLiteral("ion150");
    if (!labels->shown(i)) continue;
    for (const QRectF& other : drawn)
      EXPECT_FALSE(other.intersects(labels->rect(i))) << i;
    drawn.push_back(labels->rect(i));
  }
  EXPECT_TRUE(negativeNamed);
  EXPECT_FALSE(drawn.empty());
}

}  // namespace vantor

namespace vantor {

// Without masses each name stands under its own stick, as many as have room,
// none touching another or running past the plot area; zooming in names more.
TEST(LoadingsAxis, NamesStandUnderTheirSticksWithoutOverlap) {
  const struct {
    int variables;
    bool all;  // every name has room at this size
  } cases[] = {{5, true}, {300, false}};
  for (const auto& c : cases) {
    const PcaResult r = ManyVariables(c.variables, false);
    ExploreChartView view;
    ReplaceChart(&view, MakeLoadingsChart(r, 1, 0));
    view.resize(900, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QChart* chart = view.chart();
    for (bool zoomed : {false, true}) {
      if (zoomed && c.all) continue;
      if (zoomed) chart->zoom(30.0);
      QCoreApplication::processEvents();
      const auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal)[0]);
      ASSERT_NE(axis, nullptr);
      const std::vector<AxisName> names = AxisNames(chart);
      ASSERT_FALSE(names.empty()) << c.variables;
      if (!zoomed) {
        if (c.all) {
          EXPECT_EQ(names.size(), size_t(c.variables));
        } else {
          EXPECT_LT(names.size(), size_t(c.variables) / 2);
        }
      }
      int shownBefore = 0;
      double rightBefore = -1e9;
      for (const AxisName& n : names) {
        EXPECT_EQ(n.text, QString::fromStdString(r.VarNames[n.variable]));
        EXPECT_GT(n.variable, shownBefore);
        EXPECT_GT(n.left, rightBefore) << n.text.toStdString();
        EXPECT_GE(n.left, chart->plotArea().left());
        EXPECT_LE(n.right, chart->plotArea().right());
        EXPECT_GE(n.variable, axis->min());
        EXPECT_LE(n.variable, axis->max());
        shownBefore = n.variable;
        rightBefore = n.right;
      }
      // Zoomed in, neighbouring sticks have room for their names.
      if (zoomed) {
        EXPECT_EQ(names.back().variable - names.front().variable + 1, int(names.size()));
      }
    }
    // The whole name and the loading of a stick show over its top.
    const int v = c.variables / 2 + 1;
    chart->zoomReset();
    QCoreApplication::processEvents();
    const QPointF scene = chart->mapToScene(
        chart->mapToPosition(QPointF(v, r.Eigenvectors[1][v]), chart->series()[0]));
    const QString tip = view.toolTipAt(view.mapFromScene(scene));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("ion%1\nLoading: ").arg(v))) << tip.toStdString();
  }
}

// A printed figure names its sticks at its own size, and cuts a long name.
TEST(LoadingsAxis, ExportedNamesAreThinnedAtPrintSizeAndLongOnesCut) {
  PcaResult r = ManyVariables(5, false);
  const std::string longName(40, 'x');
  r.VarNames[3] = longName;
  const QStringList texts =
      SvgTexts(RenderChart(MakeLoadingsChart(r, 1, 0), PictureFormat::Svg, {}, "Loadings"));
  for (int v : {1, 2, 4, 5})
    EXPECT_TRUE(texts.contains(QStringLiteral("ion%1").arg(v))) << v;
  EXPECT_FALSE(texts.contains(QString::fromStdString(longName)));
  bool cut = false;
  for (const QString& text : texts)
    cut = cut || (text.startsWith(QStringLiteral("xxx")) && text.endsWith(QChar(0x2026)) &&
                  text.size() < int(longName.size()));
  EXPECT_TRUE(cut);
}

}  // namespace vantor
