// Pictures of the three tabs for the documentation. Runs only when
// VANTOR_PLOTS_SCREENSHOTS names the folder to write them to (docs/), and
// VANTOR_PLOTS_DATA names the data file (default: examples/ions.dat of the
// source tree). Read, prepared and calculated as the window's Calculate does.
// VANTOR_PLOTS_COLOUR (default Sample), VANTOR_PLOTS_LABELS (0: no labels by
// Sample) and VANTOR_PLOTS_FACTOR (0-based loadings factor) vary the look;
// VANTOR_PLOTS_SVG names a folder for the SVG files of the same result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/compute/prepare.h"
#include "analysis/run/commands.h"
#include "screenshot_run.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_view.h"
#include "ui/plots/plot_files.h"

namespace vantor {

TEST(Screenshots, EachTabOfARealResult) {
  const QString out = ScreenshotFolder();
  if (out.isEmpty()) GTEST_SKIP() << "set VANTOR_PLOTS_SCREENSHOTS to the output folder";
  const QString data = ScreenshotData();
  const CalculateOutcome computed = ScreenshotRun(data);
  ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
  const PcaResult& result = computed.Result;

  // The files of the command line's --plots, for looking at them too.
  if (qEnvironmentVariableIsSet("VANTOR_PLOTS_SVG")) {
    const QDir folder(qEnvironmentVariable("VANTOR_PLOTS_SVG"));
    for (const auto& [name, bytes] : DrawPlotFiles(result)) {
      QFile file(folder.filePath(QString::fromStdString(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
  }

  PlotsWindow window;
  window.setResult(result);
  window.resize(1000, 640);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  auto* colour = window.findChild<QComboBox*>("colourBy");
  colour->setCurrentText(qEnvironmentVariable("VANTOR_PLOTS_COLOUR", "Sample"));
  // Other looks for checking by eye: unlabelled scores, another loadings factor.
  window.findChild<QCheckBox*>("labelBySample")
      ->setChecked(qEnvironmentVariable("VANTOR_PLOTS_LABELS") != QLatin1String("0"));
  window.findChild<QCheckBox*>("equalScales")->setChecked(true);
  window.findChild<QComboBox*>("loadingsFactor")
      ->setCurrentIndex(qEnvironmentVariableIntValue("VANTOR_PLOTS_FACTOR"));
  const char* names[] = {"scree", "scores", "loadings"};
  for (int i = 0; i < 3; ++i) {
    tabs->setCurrentIndex(i);
    // The tab takes its size first; its figure is then drawn at that size.
    QCoreApplication::sendPostedEvents();
    tabs->currentWidget()->findChild<FigureView*>()->replot();
    const QString path = QDir(out).filePath(QStringLiteral("plots-%1.png").arg(names[i]));
    ASSERT_TRUE(window.grab().save(path)) << path.toStdString();
  }
}

}  // namespace vantor
