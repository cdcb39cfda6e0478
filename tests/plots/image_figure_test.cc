// The image figures read back from the laid-out plot: the drawn image is the
// scores put on the grid and coloured, no data is the neutral colour and said
// in the legend, the pixels keep their stored aspect, the scale bar is a
// round length of the right size, y runs down unless flipped; each kind says
// what it shows; a result without positions says so.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/compute/result_outliers.h"
#include "figure_fixtures.h"
#include "figure_probe.h"
#include "image_result.h"
#include "ui/plots/figures/colour_maps.h"
#include "ui/plots/figures/image_items.h"

namespace vantor {

namespace {

template <class Item>
std::vector<Item*> ItemsOf(FigurePlot& plot) {
  std::vector<Item*> out;
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* item = dynamic_cast<Item*>(plot.item(i))) out.push_back(item);
  return out;
}

FigureChoice ImageChoice(FigureKind kind, int factor = 1) {
  FigureChoice choice;
  choice.kind = kind;
  choice.factor = factor;
  return choice;
}

// Every text of every axis rect, colour scale and panels included.
QStringList AxisTexts(FigurePlot& plot) {
  QStringList texts;
  for (QCPAxisRect* rect : plot.axisRects())
    for (QCPAxis* axis : rect->axes())
      if (axis->visible() && !axis->label().isEmpty()) texts << axis->label();
  return texts;
}

}  // namespace

TEST(ImageFigure, TheScoreImageIsTheScoresOnTheGridWithNoDataInItsOwnColour) {
  ImagePhantom phantom;
  phantom.pixelSizeX = 10;
  phantom.pixelSizeY = 20;
  const PcaResult r = ImagePhantomResult(phantom);
  FigurePlot plot{FigureStyle(4.0)};
  plot.setRasterScale(0);  // as for a PDF: the rect's aspect exact, not in whole pixels
  DrawLaidOut(plot, r, ImageChoice(FigureKind::ImageScores));
  const std::vector<ImageItem*> images = ItemsOf<ImageItem>(plot);
  ASSERT_EQ(images.size(), 1u);
  const QImage& image = images[0]->image();
  ASSERT_EQ(image.size(), QSize(64, 48));

  // Each cell's colour is its sample's score on the map centred on zero.
  const ImageGrid grid = *ImageGridOf(r);
  const std::vector<double> scores = GridImage(grid, r.Scores[1]);
  const LevelRange range = SymmetricRange(scores, 100);
  int noData = 0;
  for (int y = 1; y <= 48; ++y)
    for (int x = 1; x <= 64; ++x) {
      const QRgb drawn = image.pixel(x - 1, y - 1);
      if (MissingPixel(x, y)) {
        ++noData;
        EXPECT_EQ(drawn, NoDataColour().rgb()) << x << "," << y;
        continue;
      }
      const int sample = grid.At(x - 1, y - 1);
      const double level = (r.Scores[1][sample] - range.low) / (range.high - range.low);
      EXPECT_EQ(drawn, MapColour(ColourMap::Diverging, level).rgb()) << x << "," << y;
    }
  EXPECT_GT(noData, 0);
  EXPECT_TRUE(LegendNames(plot).contains(QStringLiteral("no data")));
  // The colour scale is centred on zero and titled.
  EXPECT_DOUBLE_EQ(range.low, -range.high);
  EXPECT_TRUE(AxisTexts(plot).contains(QStringLiteral("Score on F1")));

  // A y pixel is twice as long as an x pixel; y runs down.
  const QRect area = plot.axisRect()->rect();
  EXPECT_NEAR((area.height() / 48.0) / (area.width() / 64.0), 2.0, 0.02);
  EXPECT_TRUE(plot.yAxis->rangeReversed());
  EXPECT_EQ(plot.xAxis->range().lower, 0.5);
  EXPECT_EQ(plot.xAxis->range().upper, 64.5);

  // 640 µm across: the bar is the round 100 µm, 10 pixels long.
  const std::vector<ScaleBarItem*> bars = ItemsOf<ScaleBarItem>(plot);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]->label(), QStringLiteral("100 \u00B5m"));
  EXPECT_DOUBLE_EQ(bars[0]->length() * phantom.pixelSizeX, 100.0);

  // Flipped, y runs up and the image's first row is drawn at the bottom.
  FigureChoice up = ImageChoice(FigureKind::ImageScores);
  up.image.yUp = true;
  DrawLaidOut(plot, r, up);
  EXPECT_FALSE(plot.yAxis->rangeReversed());
  const ImageItem* flipped = ItemsOf<ImageItem>(plot).at(0);
  EXPECT_GT(flipped->topLeft->pixelPosition().y(), flipped->bottomRight->pixelPosition().y());
}

TEST(ImageFigure, WithoutAPixelSizeThePixelsAreSquareAndNoScaleBarIsDrawn) {
  ImagePhantom phantom;
  phantom.declared = false;
  const PcaResult r = ImagePhantomResult(phantom);
  FigurePlot plot{FigureStyle(4.0)};
  plot.setRasterScale(0);
  DrawLaidOut(plot, r, ImageChoice(FigureKind::ImageScores, 2));
  const QRect area = plot.axisRect()->rect();
  EXPECT_NEAR((area.height() / 48.0) / (area.width() / 64.0), 1.0, 0.02);
  EXPECT_TRUE(ItemsOf<ScaleBarItem>(plot).empty());
  EXPECT_EQ(ItemsOf<ImageItem>(plot).size(), 1u);
}

TEST(ImageFigure, EachKindSaysWhatItShows) {
  ImagePhantom phantom;
  phantom.pixelSizeX = phantom.pixelSizeY = 5;
  const PcaResult r = ImagePhantomResult(phantom);
  const OutlierReport outliers = ComputeOutliers(r, 2);
  const struct {
    FigureKind kind;
    std::size_t images;
    QString text;  // an axis title, or for RGB a legend entry's start
  } cases[] = {
      {FigureKind::ImageScores, 1, QStringLiteral("Score on F1")},
      {FigureKind::ImageSplit, 2, QStringLiteral("|Score| on F1")},
      {FigureKind::ImageRgb, 1, QStringLiteral("red: F1, ")},
      {FigureKind::ImageIon, 1, QStringLiteral("m/z 41.0390 (sqrt)")},
      {FigureKind::ImageTic, 1, QStringLiteral("TIC (sqrt)")},
      {FigureKind::ImageT2, 1, QStringLiteral("T\u00B2 (A = 2)")},
      {FigureKind::ImageQ, 1, QStringLiteral("Q (A = 2)")},
  };
  FigurePlot plot{FigureStyle(4.0)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    FigureChoice choice = ImageChoice(c.kind);
    choice.image.variable = 2;
    choice.image.scale = IntensityScale::SquareRoot;
    choice.outliers = &outliers;
    DrawLaidOut(plot, r, choice);
    EXPECT_EQ(ItemsOf<ImageItem>(plot).size(), c.images);
    for (ImageItem* item : ItemsOf<ImageItem>(plot))
      EXPECT_EQ(item->image().size(), QSize(64, 48));
    const QStringList texts = AxisTexts(plot) + LegendNames(plot);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
      return t.startsWith(c.text);
    })) << texts.join(" | ").toStdString();
    EXPECT_TRUE(LegendNames(plot).contains(QStringLiteral("no data")));
  }

  // The split's two panels hold the positive and negative parts on one range.
  FigureChoice split = ImageChoice(FigureKind::ImageSplit);
  DrawLaidOut(plot, r, split);
  const std::vector<ImageItem*> parts = ItemsOf<ImageItem>(plot);
  ASSERT_EQ(parts.size(), 2u);
  const ImageGrid grid = *ImageGridOf(r);
  const QRgb bottom = MapColour(ColourMap::Sequential, 0).rgb();
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column) {
      const int sample = grid.At(column, row);
      if (sample == kNoSample) continue;
      const double score = r.Scores[1][sample];
      // A cell is at the map's bottom in the panel of the other sign.
      EXPECT_EQ(parts[score > 0 ? 1 : 0]->image().pixel(column, row), bottom);
    }

  // Clipping is said in a note.
  FigureChoice clipped = ImageChoice(FigureKind::ImageIon);
  clipped.image.clipPercentile = 99;
  DrawLaidOut(plot, r, clipped);
  EXPECT_TRUE(probe::AnyTextContains(
      plot, QStringLiteral("Colours clipped at the 99th percentile of the intensity.")));

  // Without T² and Q, the figure says why.
  FigureChoice none = ImageChoice(FigureKind::ImageQ);
  none.outliersUnavailable = QStringLiteral("T\u00B2 and Q need centred data.");
  DrawLaidOut(plot, r, none);
  EXPECT_TRUE(probe::AnyTextContains(plot, none.outliersUnavailable));
}

TEST(ImageFigure, DataWithoutPixelPositionsGiveAFigureThatSaysSo) {
  ImagePhantom phantom;
  PcaResult r = ImagePhantomResult(phantom);
  r.DescriptorColumns.clear();
  FigurePlot plot{FigureStyle(4.0)};
  DrawLaidOut(plot, r, ImageChoice(FigureKind::ImageScores));
  EXPECT_TRUE(ItemsOf<ImageItem>(plot).empty());
  EXPECT_TRUE(probe::AnyTextContains(
      plot, QStringLiteral("The samples carry no pixel positions (descriptor columns headed x "
                           "and y).")));
}

TEST(ImageItems, RoundLengthsAndTheirTexts) {
  const struct {
    double most, round;
    const char* text;
  } cases[] = {{160, 100, "100 \u00B5m"},  {399, 200, "200 \u00B5m"}, {7.5, 5, "5 \u00B5m"},
               {0.31, 0.2, "0.2 \u00B5m"}, {2500, 2000, "2 mm"},      {1000, 1000, "1 mm"}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundLength(c.most), c.round) << c.most;
    EXPECT_EQ(LengthText(c.round), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(RoundLength(0), 0);
}

}  // namespace vantor

namespace vantor {

// The maps' ends are their published anchors, the diverging one's centre is
// its near-white, blue below and red above; viridis grows lighter all the
// way, as a sequential map must for its order to read in grey.
TEST(ColourMaps, AnchorsOrderAndLightness) {
  const ColourTable& diverging = ColourTableOf(ColourMap::Diverging);
  const ColourTable& sequential = ColourTableOf(ColourMap::Sequential);
  EXPECT_EQ(diverging.front() & 0xffffff, 0x053061u);
  EXPECT_EQ(diverging.back() & 0xffffff, 0x67001fu);
  EXPECT_EQ(sequential.front() & 0xffffff, 0x440154u);
  EXPECT_EQ(sequential.back() & 0xffffff, 0xfde725u);
  const QColor centre = MapColour(ColourMap::Diverging, 0.5);
  EXPECT_GE(centre.lightness(), 240);
  EXPECT_GT(MapColour(ColourMap::Diverging, 0.25).blue(),
            MapColour(ColourMap::Diverging, 0.25).red());
  EXPECT_GT(MapColour(ColourMap::Diverging, 0.75).red(),
            MapColour(ColourMap::Diverging, 0.75).blue());
  auto luma = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
  for (std::size_t i = 1; i < sequential.size(); ++i)
    EXPECT_GE(luma(sequential[i]), luma(sequential[i - 1])) << i;
  // The diverging map darkens away from zero on both sides alike.
  for (std::size_t i = 1; i < 128; ++i)
    EXPECT_GE(luma(diverging[i]), luma(diverging[i - 1])) << i;
  for (std::size_t i = 129; i < diverging.size(); ++i)
    EXPECT_LE(luma(diverging[i]), luma(diverging[i - 1])) << i;
  // No data is neither map's colour.
  const QRgb none = NoDataColour().rgb();
  for (const ColourTable* table : {&diverging, &sequential})
    EXPECT_EQ(std::find(table->begin(), table->end(), none), table->end());
}

}  // namespace vantor
