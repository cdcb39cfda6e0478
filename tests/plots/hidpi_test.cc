// The figure view on a screen of device pixel ratio 2 beside the same view at
// ratio 1, measured by this program run again at that ratio: the view is laid
// out in points, so at twice the pixels per point its fonts, pens and markers
// take twice the device pixels, keep their physical sizes (7 and 8 pt texts,
// a 0.35 pt grid, 1.5 mm markers), and the layout in widget units stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "figure_hidpi.h"

namespace vantor::hidpi {

namespace {

struct Ratios {
  ViewMeasures one, two;
  QString failure;
};

// Both runs, made once for every test.
const Ratios& Measured() {
  static const Ratios ratios = [] {
    Ratios r;
    QTemporaryDir dir;
    if (!dir.isValid()) {
      r.failure = QStringLiteral("no temporary directory");
      return r;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kMeasureFlag), dir.path()});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
      r.failure = QStringLiteral("the run at ratio 1 failed: ") + child.errorString();
      return r;
    }
    r.one = ReadMeasures(dir.path());
    r.two = MeasureView();
    return r;
  }();
  return ratios;
}

// The mean difference in grey of `a` and `b` moved `dx` pixels left, over the
// pixels both cover.
double MeanDifference(const QImage& a, const QImage& b, int dx) {
  double sum = 0;
  long long pixels = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x + dx < a.width(); ++x, ++pixels)
      sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x + dx, y)));
  return pixels > 0 ? sum / static_cast<double>(pixels) : 0;
}

class FigureViewHiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    ASSERT_FALSE(r.one.grab.isNull());
    ASSERT_FALSE(r.two.grab.isNull());
    ASSERT_DOUBLE_EQ(r.one.values.at("ratio"), 1.0);
    ASSERT_DOUBLE_EQ(r.two.values.at("ratio"), 2.0) << "QT_SCALE_FACTOR=2 gave no ratio of 2";
    // Points are laid out in the screen's logical pixels, the same at both ratios.
    ASSERT_EQ(r.one.values.at("logicalDpi"), r.two.values.at("logicalDpi"));
  }
  double One(const char* name) const { return r.one.values.at(name); }
  double Two(const char* name) const { return r.two.values.at(name); }
  // Device pixels per point at ratio 2.
  double DevicePerPoint() const { return Two("logicalDpi") * Two("ratio") / 72.0; }

  const Ratios& r = Measured();
};

TEST_F(FigureViewHiDpi, FontsPensAndMarkersTakeTwiceTheDevicePixels) {
  ASSERT_GT(One("graphs"), 0);
  for (const char* name : {"tickFontDevice", "labelFontDevice", "legendFontDevice", "gridPenDevice",
                           "axisPenDevice", "markerDevice"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(One(name), 0);
    EXPECT_NEAR(Two(name), 2 * One(name), 1e-9);
  }
}

TEST_F(FigureViewHiDpi, SizesStayInPointsAndMillimetres) {
  // A font's pixel size is whole: the points rounded to the logical pixel.
  struct Case {
    const char* name;
    double points;
    double within;  // points
  };
  const Case cases[] = {
      {"tickFontDevice", 7, 0.5},    {"labelFontDevice", 8, 0.5},  {"legendFontDevice", 7, 0.5},
      {"gridPenDevice", 0.35, 1e-9}, {"axisPenDevice", 0.5, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Two(c.name) / DevicePerPoint(), c.points, c.within);
  }
  EXPECT_NEAR(Two("markerDevice") / DevicePerPoint() * 25.4 / 72.0, 1.5, 1e-9);
  // The grid is lighter than the axes it lies between.
  EXPECT_LT(Two("gridPenDevice"), Two("axisPenDevice"));
}

TEST_F(FigureViewHiDpi, TheGrabHasTwiceThePixelsWithTheSameLayout) {
  EXPECT_EQ(Two("grabWidth"), 2 * One("grabWidth"));
  EXPECT_EQ(Two("grabHeight"), 2 * One("grabHeight"));
  for (const char* name : {"axesLeft", "axesTop", "axesWidth", "axesHeight"})
    EXPECT_EQ(Two(name), One(name)) << name;
  // The plot draws into a buffer at the screen's ratio, not a ratio-1 picture
  // scaled up.
  EXPECT_EQ(Two("bufferRatio"), 2.0);

  // Brought down to ratio 1, the picture at ratio 2 is the picture at ratio 1
  // but for the antialiasing of its edges: the same texts, lines and markers at
  // the same places. Measured against the picture's own difference from itself
  // moved by one pixel, the least a layout that moved anything would show.
  const QImage one = r.one.grab.convertToFormat(QImage::Format_RGB32);
  const QImage two = r.two.grab.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(one.size(), two.size());
  const double moved = MeanDifference(one, one, 1);
  ASSERT_GT(moved, 0) << "an empty picture";
  EXPECT_LT(MeanDifference(one, two, 0), 0.6 * moved);
}

}  // namespace

}  // namespace vantor::hidpi
