// The HiDPI tests' program. Qt takes the device pixel ratio once, before the
// application starts, so this program runs its tests at a ratio of 2 and runs
// itself again at 1 (kMeasureFlag) to have the same view measured there.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "figure_hidpi.h"

int main(int argc, char** argv) {
  const bool ratioOne = argc == 3 && std::strcmp(argv[1], vantor::hidpi::kMeasureFlag) == 0;
  // The one factor for every screen, whatever the caller's settings scale.
  qputenv("QT_SCALE_FACTOR", ratioOne ? "1" : "2");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_FONT_DPI");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!ratioOne) ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  if (ratioOne)
    return vantor::hidpi::WriteMeasures(vantor::hidpi::MeasureView(),
                                        QString::fromLocal8Bit(argv[2]))
               ? 0
               : 1;
  return RUN_ALL_TESTS();
}
