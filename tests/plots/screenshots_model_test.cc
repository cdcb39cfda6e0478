// Pictures of the influence plot, the scores with their ellipses and the
// biplot for the documentation, written like screenshots_test.cc: only when
// VANTOR_PLOTS_SCREENSHOTS names the folder (docs/), from VANTOR_PLOTS_DATA
// (default examples/ions.dat), calculated as the window's Calculate does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/run/commands.h"
#include "data/readers.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_view.h"

namespace vantor {

TEST(Screenshots, InfluenceEllipsesAndBiplotOfARealResult) {
  const QString out = qEnvironmentVariable("VANTOR_PLOTS_SCREENSHOTS");
  if (out.isEmpty()) GTEST_SKIP() << "set VANTOR_PLOTS_SCREENSHOTS to the output folder";
  QString data = qEnvironmentVariable("VANTOR_PLOTS_DATA");
  if (data.isEmpty()) data = qEnvironmentVariable("VANTOR_SOURCE_DIR") + "/examples/ions.dat";

  DataSet set;
  set.DataPath = data.toStdString();
  ReadDataFile(set, '.');
  QTemporaryDir dir;
  CalculateRequest request;
  request.ReportPath = dir.filePath("shot.out").toStdString();
  PcaComputation computed = RunCalculate(set, request);
  ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);

  PlotsWindow window;
  window.setResult(computed.Result);
  window.resize(1100, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  window.findChild<QComboBox*>("colourBy")
      ->setCurrentText(qEnvironmentVariable("VANTOR_PLOTS_COLOUR", "Comment"));
  window.findChild<QCheckBox*>("groupEllipses")->setChecked(true);
  const struct {
    int tab;
    const char* name;
  } shots[] = {{3, "influence"}, {1, "ellipses"}, {4, "biplot"}};
  for (const auto& shot : shots) {
    tabs->setCurrentIndex(shot.tab);
    // The tab takes its size first; its figure is then drawn at that size.
    QCoreApplication::sendPostedEvents();
    tabs->currentWidget()->findChild<FigureView*>()->replot();
    const QString path = QDir(out).filePath(QStringLiteral("plots-%1.png").arg(shot.name));
    ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
  }
}

}  // namespace vantor
