// Pictures of the influence plot, the scores with their ellipses, the biplot
// and a prediction (a saved model scoring the data) for the documentation, written like
// screenshots_test.cc: only when VANTOR_PLOTS_SCREENSHOTS names the folder (docs/), from
// VANTOR_PLOTS_DATA (default examples/ions.dat), calculated as the window's Calculate does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/compute/result_outliers.h"
#include "analysis/models/model_file.h"
#include "analysis/run/commands.h"
#include "screenshot_run.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_view.h"

namespace vantor {

TEST(Screenshots, InfluenceEllipsesAndBiplotOfARealResult) {
  const QString out = ScreenshotFolder();
  if (out.isEmpty()) GTEST_SKIP() << "set VANTOR_PLOTS_SCREENSHOTS to the output folder";
  const QString data = ScreenshotData();
  const CalculateOutcome computed = ScreenshotRun(data);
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

// A model saved from a Pareto run of the data, applied to the same file: the
// prediction as the window shows it, the new samples beside the model's own.
TEST(Screenshots, APredictionOfASavedModel) {
  const QString out = ScreenshotFolder();
  if (out.isEmpty()) GTEST_SKIP() << "set VANTOR_PLOTS_SCREENSHOTS to the output folder";
  const QString data = ScreenshotData();
  Method method;
  method.scaling = Method::Scaling::Pareto;
  const CalculateOutcome computed = ScreenshotRun(data, method);
  ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
  QTemporaryDir dir;
  const QString modelPath = dir.filePath("pareto-model.json");
  SaveModel(ModelFromResult(computed.Result, ComputeOutliers(computed.Result, 2).Components),
            modelPath.toStdString());

  PlotsServices services = DefaultPlotsServices();
  services.openFile = [&](QWidget*, const QString& caption, const QString&) {
    return caption == QLatin1String("Apply model") ? modelPath : data;
  };
  services.message = [](QWidget*, const QString& text) { ADD_FAILURE() << text.toStdString(); };
  PlotsWindow window(services);
  window.setResult(computed.Result);
  window.resize(1100, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.findChild<QPushButton*>("applyModel")->click();
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  tabs->setCurrentIndex(1);
  QCoreApplication::sendPostedEvents();
  tabs->currentWidget()->findChild<FigureView*>()->replot();
  const QString path = QDir(out).filePath(QStringLiteral("plots-predict.png"));
  ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
}

}  // namespace vantor
