// The image grid of a result whose samples are pixels: the phantom's score
// image against its disc, the cells against the scores reshaped by hand, the
// declared size and pixel size carried from the source through the analysis,
// the refusals of bad positions, and the levels a colour map is given.
#include "analysis/compute/image_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "data/file_errors.h"
#include "data/imaging/peak_choice.h"
#include "data/imaging/peak_table.h"
#include "data/imaging/tabbed_text.h"
#include "data/readers.h"
#include "tests/support/imaging_phantom.h"

namespace vantor {
namespace {

DataSet TableOf(const PhantomImage& phantom) {
  PeakTableChoices choices;
  choices.peaks = ParsePeaksText("15.0235\n27.023\n41.039\n41.15\n", "peaks.txt", Tolerance{});
  ReadNotes notes;
  return BuildPeakTable(phantom, choices, {}, notes);
}

PcaResult Analyse(const DataSet& data) {
  PcaOptions options;
  Method method;
  method.scaling = Method::Scaling::Pareto;
  options.Analysis = method;
  PcaComputation computed = ComputePca(data, options);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0, n = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::isfinite(a[i])) {
      ma += a[i];
      mb += b[i];
      ++n;
    }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::isfinite(a[i])) {
      sab += (a[i] - ma) * (b[i] - mb);
      saa += (a[i] - ma) * (a[i] - ma);
      sbb += (b[i] - mb) * (b[i] - mb);
    }
  return sab / std::sqrt(saa * sbb);
}

TEST(ImageGrid, ThePhantomsFirstScoreImageIsItsDiscAndMissingPixelsHaveNoData) {
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "processed");
    const PhantomImage phantom(continuous);
    const PcaResult result = Analyse(TableOf(phantom));
    const std::optional<ImageGrid> grid = ImageGridOf(result);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, PhantomImage::kWidth);
    EXPECT_EQ(grid->height, PhantomImage::kHeight);
    EXPECT_FALSE(grid->HasPixelSize());

    const std::vector<double> image = GridImage(*grid, result.Scores[1]);
    std::vector<double> disc(image.size());
    int missing = 0;
    for (int row = 0; row < grid->height; ++row)
      for (int column = 0; column < grid->width; ++column) {
        const std::size_t cell = static_cast<std::size_t>(row * grid->width + column);
        const PhantomImage::Pixel* pixel = phantom.At(column + 1, row + 1);
        if (pixel == nullptr) {
          ++missing;
          EXPECT_EQ(grid->At(column, row), kNoSample);
          EXPECT_TRUE(std::isnan(image[cell])) << column + 1 << "," << row + 1;
          continue;
        }
        disc[cell] = pixel->inDisc ? 1 : 0;
        // The cell's sample is the one named by the pixel, and the value its score, exactly.
        const int sample = grid->At(column, row);
        ASSERT_NE(sample, kNoSample);
        EXPECT_EQ(result.FileNames[sample],
                  std::to_string(column + 1) + "," + std::to_string(row + 1));
        EXPECT_EQ(image[cell], result.Scores[1][sample]);
      }
    EXPECT_EQ(missing, 5);
    EXPECT_GT(std::fabs(Correlation(image, disc)), 0.95);
  }
}

TEST(ImageGrid, DeclaredSizeAndPixelSizeTravelFromTheSourceButNotThroughATabbedFile) {
  PhantomImage phantom(false);
  phantom.Declare(10, 8, 25.0, 50.0);
  const DataSet table = TableOf(phantom);
  const PcaResult result = Analyse(table);
  const std::optional<ImageGrid> grid = ImageGridOf(result);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->width, 10);
  EXPECT_EQ(grid->height, 8);
  EXPECT_EQ(grid->xOrigin, 1);
  EXPECT_EQ(grid->pixelSizeX, 25.0);
  EXPECT_EQ(grid->pixelSizeY, 50.0);
  // Beyond the phantom's 7 x 5 the declared image holds no data.
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 10; ++column) {
      if (column >= PhantomImage::kWidth || row >= PhantomImage::kHeight) {
        EXPECT_EQ(grid->At(column, row), kNoSample);
      }
    }

  // The peak table's file states no size: the grid is the positions' extent.
  DataSet back = table;  // a data set that held an image reads a file's table
  ReadDataText(back, TabbedText(table, '.'), "table.txt", ReadOptions{});
  const std::optional<ImageGrid> read = ImageGridOf(Analyse(back));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, PhantomImage::kWidth);
  EXPECT_EQ(read->height, PhantomImage::kHeight);
  EXPECT_FALSE(read->HasPixelSize());
}

// Samples at the given positions, with no declared size unless one is given.
std::optional<ImageGrid> GridAt(const std::vector<std::pair<std::string, std::string>>& at,
                                ImageGeometry declared = {}) {
  DescriptorColumn xs{"X", {""}}, ys{"y", {""}};
  for (const auto& [x, y] : at) {
    xs.Values.push_back(x);
    ys.Values.push_back(y);
  }
  return ImageGridOf({DescriptorColumn{"TIC", {}}, xs, ys}, static_cast<int>(at.size()), declared);
}

TEST(ImageGrid, WithoutADeclaredSizeTheGridIsThePositionsExtent) {
  const std::optional<ImageGrid> grid = GridAt({{"103", "21"}, {"101", "20"}, {"103", "20"}});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->xOrigin, 101);
  EXPECT_EQ(grid->yOrigin, 20);
  EXPECT_EQ(grid->width, 3);
  EXPECT_EQ(grid->height, 2);
  EXPECT_EQ(grid->cells, (std::vector<int>{2, kNoSample, 3, kNoSample, kNoSample, 1}));
  EXPECT_EQ(grid->CellOf(103, 21), std::optional<std::size_t>(5));
  EXPECT_EQ(grid->CellOf(100, 21), std::nullopt);

  // T² or Q of an outlier table are 0-based; the same cells take them.
  const std::vector<double> image = GridImage0(*grid, {7, 8, 9});
  EXPECT_EQ(image[0], 8);
  EXPECT_EQ(image[2], 9);
  EXPECT_EQ(image[5], 7);
  EXPECT_TRUE(std::isnan(image[1]));

  EXPECT_EQ(ImageGridOf({DescriptorColumn{"x", {"", "1"}}}, 1, {}), std::nullopt);
}

TEST(ImageGrid, PositionsThatCannotBePlacedAreRefusedNamingTheSample) {
  const struct {
    std::vector<std::pair<std::string, std::string>> at;
    ImageGeometry declared;
    const char* message;
  } cases[] = {
      {{{"1", "1"}, {"2.5", "1"}},
       {},
       "Pixel positions: sample 2 has x \"2.5\"; a position is a whole number of at least 1"},
      {{{"1", "0"}},
       {},
       "Pixel positions: sample 1 has y \"0\"; a position is a whole number of at least 1"},
      {{{"1", ""}},
       {},
       "Pixel positions: sample 1 has y \"\"; a position is a whole number of at least 1"},
      {{{"3", "2"}, {"1", "1"}, {"3", "2"}},
       {},
       "Pixel positions: samples 1 and 3 are both at pixel 3,2"},
      {{{"1", "1"}, {"5", "2"}},
       {4, 4, 0, 0},
       "Pixel positions: sample 2 is at pixel 5,2, beyond the image size 4 x 4"},
      {{{"1", "1"}, {"20000", "20000"}},
       {},
       "Pixel positions: an image of 20000 x 20000 pixels is more than the 268435456 pixels an "
       "image may have"},
  };
  for (const auto& c : cases) {
    try {
      GridAt(c.at, c.declared);
      ADD_FAILURE() << "no error, expected \"" << c.message << "\"";
    } catch (const EDataFormat& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST(ImageGrid, PercentilesClipAndScalesMapTheRangeOntoZeroToOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1..100 shuffled, with cells of no data that no percentile counts.
  std::vector<double> image;
  for (int k = 0; k < 100; ++k)
    image.push_back((k * 37) % 100 + 1);
  image.insert(image.begin() + 10, nan);
  image.push_back(nan);
  EXPECT_EQ(ImagePercentile(image, 100), 100);
  EXPECT_EQ(ImagePercentile(image, 99), 99);
  EXPECT_EQ(ImagePercentile(image, 50), 50);
  EXPECT_EQ(ImagePercentile(image, 0), 1);
  const LevelRange clip = ClipRange(image, 1, 99);
  EXPECT_EQ(clip.low, 1);
  EXPECT_EQ(clip.high, 99);
  image.push_back(-300);
  const LevelRange symmetric = SymmetricRange(image, 100);
  EXPECT_EQ(symmetric.low, -300);
  EXPECT_EQ(symmetric.high, 300);

  const std::vector<double> values{0, 25, 100, 400, nan, -5};
  const LevelRange range{0, 100};
  const struct {
    IntensityScale scale;
    double quarter;  // the level of 25, a quarter of the range
  } scales[] = {{IntensityScale::Linear, 0.25},
                {IntensityScale::SquareRoot, 0.5},
                {IntensityScale::Log, std::log10(251.0) / std::log10(1001.0)}};
  for (const auto& s : scales) {
    SCOPED_TRACE(IntensityScaleWord(s.scale));
    const std::vector<float> levels = ImageLevels(values, range, s.scale);
    EXPECT_EQ(levels[0], 0.0f);
    EXPECT_FLOAT_EQ(levels[1], static_cast<float>(s.quarter));
    EXPECT_EQ(levels[2], 1.0f);
    EXPECT_EQ(levels[3], 1.0f);  // clipped
    EXPECT_TRUE(std::isnan(levels[4]));
    EXPECT_EQ(levels[5], 0.0f);
  }
  EXPECT_EQ(ImageLevels({3, 3}, {3, 3}, IntensityScale::Linear), (std::vector<float>{0.5f, 0.5f}));
}

}  // namespace
}  // namespace vantor
