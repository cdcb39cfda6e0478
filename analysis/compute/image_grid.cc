#include "analysis/compute/image_grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "data/file_errors.h"
#include "data/imaging/peak_table.h"
#include "data/imaging/sample_tics.h"

namespace vantor {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int PositionOf(const std::string& text, const char* axis, int sample) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw EDataFormat("Pixel positions: sample " + std::to_string(sample) + " has " + axis + " \"" +
                      text + "\"; a position is a whole number of at least 1");
  return value;
}

}  // namespace

std::optional<std::size_t> ImageGrid::CellOf(int x, int y) const {
  const int column = x - xOrigin, row = y - yOrigin;
  if (column < 0 || row < 0 || column >= width || row >= height) return std::nullopt;
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(column);
}

bool HasPixelPositions(const PcaResult& result) {
  return FindDescriptorColumn(result.DescriptorColumns, kPixelXHeading) >= 0 &&
         FindDescriptorColumn(result.DescriptorColumns, kPixelYHeading) >= 0;
}

std::optional<ImageGrid> ImageGridOf(const PcaResult& result) {
  return ImageGridOf(result.DescriptorColumns, result.NumSamples, result.Image);
}

std::optional<ImageGrid> ImageGridOf(const std::vector<DescriptorColumn>& columns, int samples,
                                     const ImageGeometry& declared) {
  const int xColumn = FindDescriptorColumn(columns, kPixelXHeading);
  const int yColumn = FindDescriptorColumn(columns, kPixelYHeading);
  if (xColumn < 0 || yColumn < 0) return std::nullopt;
  const TStrVector& xs = columns[static_cast<std::size_t>(xColumn)].Values;
  const TStrVector& ys = columns[static_cast<std::size_t>(yColumn)].Values;
  static const std::string kEmpty;
  auto field = [](const TStrVector& v, int j) -> const std::string& {
    return static_cast<std::size_t>(j) < v.size() ? v[static_cast<std::size_t>(j)] : kEmpty;
  };
  std::vector<int> x(static_cast<std::size_t>(std::max(samples, 0)) + 1),
      y(static_cast<std::size_t>(std::max(samples, 0)) + 1);
  int xLow = std::numeric_limits<int>::max(), yLow = xLow, xHigh = 0, yHigh = 0;
  for (int j = 1; j <= samples; ++j) {
    x[j] = PositionOf(field(xs, j), "x", j);
    y[j] = PositionOf(field(ys, j), "y", j);
    xLow = std::min(xLow, x[j]);
    yLow = std::min(yLow, y[j]);
    xHigh = std::max(xHigh, x[j]);
    yHigh = std::max(yHigh, y[j]);
  }
  ImageGrid grid;
  grid.pixelSizeX = declared.pixelSizeX > 0 ? declared.pixelSizeX : 0;
  grid.pixelSizeY = declared.pixelSizeY > 0 ? declared.pixelSizeY : 0;
  const bool sized = declared.width > 0 && declared.height > 0;
  if (sized) {
    grid.width = declared.width;
    grid.height = declared.height;
  } else if (samples > 0) {
    grid.xOrigin = xLow;
    grid.yOrigin = yLow;
    grid.width = xHigh - xLow + 1;
    grid.height = yHigh - yLow + 1;
  }
  const std::size_t cells =
      static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height);
  if (cells > kMaxImageCells)
    throw EDataFormat("Pixel positions: an image of " + std::to_string(grid.width) + " x " +
                      std::to_string(grid.height) + " pixels is more than the " +
                      std::to_string(kMaxImageCells) + " pixels an image may have");
  grid.cells.assign(cells, kNoSample);
  for (int j = 1; j <= samples; ++j) {
    const std::optional<std::size_t> cell = grid.CellOf(x[j], y[j]);
    if (!cell)
      throw EDataFormat("Pixel positions: sample " + std::to_string(j) + " is at pixel " +
                        std::to_string(x[j]) + "," + std::to_string(y[j]) +
                        ", beyond the image size " + std::to_string(grid.width) + " x " +
                        std::to_string(grid.height));
    int& at = grid.cells[*cell];
    if (at != kNoSample)
      throw EDataFormat("Pixel positions: samples " + std::to_string(at) + " and " +
                        std::to_string(j) + " are both at pixel " + std::to_string(x[j]) + "," +
                        std::to_string(y[j]));
    at = j;
  }
  return grid;
}

std::vector<double> GridImage(const ImageGrid& grid, const TVector& perSample) {
  std::vector<double> image(grid.cells.size(), kNaN);
  for (std::size_t c = 0; c < image.size(); ++c) {
    const int sample = grid.cells[c];
    if (sample != kNoSample && static_cast<std::size_t>(sample) < perSample.size())
      image[c] = perSample[static_cast<std::size_t>(sample)];
  }
  return image;
}

std::vector<double> GridImage0(const ImageGrid& grid, const std::vector<double>& perSample) {
  std::vector<double> image(grid.cells.size(), kNaN);
  for (std::size_t c = 0; c < image.size(); ++c) {
    const int sample = grid.cells[c];
    if (sample != kNoSample && static_cast<std::size_t>(sample) <= perSample.size())
      image[c] = perSample[static_cast<std::size_t>(sample) - 1];
  }
  return image;
}

TVector TicOfSamples(const PcaResult& result) {
  const std::vector<double> tics = SampleTics(result.DescriptorColumns, result.NumSamples);
  if (tics.empty()) return {};
  TVector out(tics.size() + 1, 0.0);
  std::copy(tics.begin(), tics.end(), out.begin() + 1);
  return out;
}

const char* IntensityScaleWord(IntensityScale scale) {
  switch (scale) {
    case IntensityScale::SquareRoot:
      return "sqrt";
    case IntensityScale::Log:
      return "log";
    case IntensityScale::Linear:
      break;
  }
  return "linear";
}

namespace {

std::vector<double> FiniteValues(const std::vector<double>& image, bool magnitude) {
  std::vector<double> finite;
  finite.reserve(image.size());
  for (double v : image)
    if (std::isfinite(v)) finite.push_back(magnitude ? std::fabs(v) : v);
  return finite;
}

// Nearest rank: the smallest value with at least `percentile` % of the values
// at or below it.
double Rank(std::vector<double>& values, double percentile) {
  if (values.empty()) return 0;
  const double p = std::clamp(percentile, 0.0, 100.0);
  const double n = static_cast<double>(values.size());
  const std::size_t rank =
      p <= 0 ? 0 : static_cast<std::size_t>(std::max(1.0, std::ceil(p / 100.0 * n))) - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(rank), values.end());
  return values[rank];
}

}  // namespace

double ImagePercentile(const std::vector<double>& image, double percentile) {
  std::vector<double> finite = FiniteValues(image, false);
  return Rank(finite, percentile);
}

LevelRange ClipRange(const std::vector<double>& image, double lowPercentile,
                     double highPercentile) {
  std::vector<double> finite = FiniteValues(image, false);
  if (finite.empty()) return {};
  LevelRange range;
  range.low = Rank(finite, lowPercentile);
  range.high = Rank(finite, highPercentile);
  return range;
}

LevelRange SymmetricRange(const std::vector<double>& image, double percentile) {
  std::vector<double> finite = FiniteValues(image, true);
  const double m = Rank(finite, percentile);
  return {-m, m};
}

std::vector<float> ImageLevels(const std::vector<double>& image, const LevelRange& range,
                               IntensityScale scale) {
  std::vector<float> levels(image.size());
  const double width = range.high - range.low;
  const double logTop = std::log10(1.0 + kLogSpan);
  for (std::size_t c = 0; c < image.size(); ++c) {
    const double v = image[c];
    if (std::isnan(v)) {
      levels[c] = std::numeric_limits<float>::quiet_NaN();
      continue;
    }
    if (!(width > 0)) {
      levels[c] = 0.5f;
      continue;
    }
    const double t = (std::clamp(v, range.low, range.high) - range.low) / width;
    double level = t;
    if (scale == IntensityScale::SquareRoot) level = std::sqrt(t);
    if (scale == IntensityScale::Log) level = std::log10(1.0 + kLogSpan * t) / logTop;
    levels[c] = static_cast<float>(level);
  }
  return levels;
}

}  // namespace vantor
