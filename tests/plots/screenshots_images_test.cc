// Pictures of the Images tab and of the scores grouped by a drawn region, for
// docs/IMAGING.md. Runs only when VANTOR_PLOTS_SCREENSHOTS names the folder to
// write them to (docs/); the image is the made-up 64 x 48 phantom of the image
// figures' tests (a disc and a band), with 10 µm pixels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTest>

#include "image_result.h"
#include "screenshot_run.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_view.h"
#include "ui/plots/images_view.h"

namespace vantor {

TEST(Screenshots, TheImagesTabAndTheScoresOfARegion) {
  const QString out = ScreenshotFolder();
  if (out.isEmpty()) GTEST_SKIP() << "set VANTOR_PLOTS_SCREENSHOTS to the output folder";
  ImagePhantom phantom;
  phantom.pixelSizeX = phantom.pixelSizeY = 10;
  PcaResult result = ImagePhantomResult(phantom);
  result.DataPath = "phantom.imzML";

  PlotsWindow window;
  window.setResult(result);
  window.resize(1200, 640);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  auto* images = static_cast<ImagesView*>(window.findChild<QWidget*>("imagesView"));
  ASSERT_NE(images, nullptr);
  tabs->setCurrentWidget(images);
  QCoreApplication::sendPostedEvents();
  // A region round the disc, drawn as a drag draws one, and a free-hand one
  // over the band.
  images->addRegion(Region{"disc", RegionShape::Rectangle, {{10.5, 12.5}, {34.5, 36.5}}});
  images->addRegion(
      Region{"band", RegionShape::Polygon, {{49, 4}, {63, 6}, {62, 44}, {50, 42}, {52, 24}}});
  images->showImage(ImageShow::Score, 1);
  QCoreApplication::sendPostedEvents();
  images->redraw();
  ASSERT_TRUE(window.grab().save(QDir(out).filePath("plots-images.png")));

  tabs->setCurrentIndex(1);
  auto* colour = window.findChild<QComboBox*>("colourBy");
  colour->setCurrentText(QStringLiteral("region"));
  window.findChild<QCheckBox*>("groupEllipses")->setChecked(true);
  QCoreApplication::sendPostedEvents();
  tabs->currentWidget()->findChild<FigureView*>()->replot();
  ASSERT_TRUE(window.grab().save(QDir(out).filePath("plots-regions.png")));
}

}  // namespace vantor
