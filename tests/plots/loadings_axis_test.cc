// The loadings plot against mass or name, and its names with many variables.
#include <gtest/gtest.h>

#include <QChartView>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <memory>

#include "sample_result.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/loadings_chart.h"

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
