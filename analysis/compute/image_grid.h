// The image a result's samples make when they are pixels: where each sample
// stands, and any per-sample quantity (the scores of a factor, T², Q, an input
// column, the TIC) put on that grid, without Qt, for the figures, the window's
// Images tab and the regions drawn on it.
//
// Contract:
// - A result has pixel positions when its descriptor columns include ones
//   headed "x" and "y" (kPixelXHeading, kPixelYHeading; any letter case), as
//   a peak table and its tabbed file have. Each position is a whole number
//   of at least 1; anything else, two samples at one pixel or a position
//   beyond the declared size is an EDataFormat naming the sample; so is a grid
//   of more than kMaxImageCells pixels (a sparse or mistyped position would
//   otherwise ask for gigabytes of empty cells).
// - The grid is the declared image size (PcaResult::Image) when it is known,
//   with pixel 1,1 at column 0, row 0; otherwise the positions' extent, from
//   the smallest x and y present to the largest. Row r holds y = yOrigin + r,
//   so row 0 is the image's first line, drawn at the top as instruments do.
// - Each cell holds its sample's 1-based index or kNoSample. The pixel size
//   is the declared one in µm, or 0 (unknown: a tabbed file states none).
// - An image is one double per cell, made on demand from a 1-based
//   per-sample vector: the value of the sample at the cell, exactly, and NaN
//   for a cell without a sample ("no data", never zero). Nothing keeps an
//   image per factor: the caller makes the one it shows.
// - The levels of an image for a colour map (ImageLevels) come from a range
//   (the finite values' extent, or percentiles of them found by nth_element)
//   and an intensity scale of t, the value's place in the range (0 at its
//   low end, 1 at its high end): linear t, square root, or log, the
//   log10(1 + 1000 t) / 3 that spans three decades below the top whatever the
//   values' units; a level is in [0, 1], NaN for no data.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"
#include "data/image_geometry.h"
#include "numeric/matrices.h"

namespace vantor {

inline constexpr int kNoSample = 0;
inline constexpr std::size_t kMaxImageCells = std::size_t{1} << 28;

struct ImageGrid {
  int width = 0, height = 0;
  int xOrigin = 1, yOrigin = 1;           // the pixel position of column 0, row 0
  double pixelSizeX = 0, pixelSizeY = 0;  // µm; 0: unknown
  std::vector<int> cells;                 // row-major: cells[row * width + column]

  int At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(column)];
  }
  // The cell of pixel (x, y) as stored, or std::nullopt outside the grid.
  std::optional<std::size_t> CellOf(int x, int y) const;
  bool HasPixelSize() const { return pixelSizeX > 0 && pixelSizeY > 0; }
  std::size_t Cells() const { return cells.size(); }
};

// Whether the result's samples carry pixel positions.
bool HasPixelPositions(const PcaResult& result);

// The grid of the result's samples; std::nullopt when they carry no pixel
// positions. EDataFormat as the contract says.
std::optional<ImageGrid> ImageGridOf(const PcaResult& result);
// The same from the parts, for any samples with positions (a prediction's).
std::optional<ImageGrid> ImageGridOf(const std::vector<DescriptorColumn>& columns, int samples,
                                     const ImageGeometry& declared);

// One double per cell: perSample[sample] (1-based, as the result's rows), NaN
// where the cell has no sample.
std::vector<double> GridImage(const ImageGrid& grid, const TVector& perSample);
// The same from a 0-based vector (T² and Q of an outlier table, the TICs).
std::vector<double> GridImage0(const ImageGrid& grid, const std::vector<double>& perSample);

// The TIC descriptor column as a per-sample vector (1-based); empty when the
// result has no column headed "TIC".
TVector TicOfSamples(const PcaResult& result);

enum class IntensityScale { Linear, SquareRoot, Log };

// The words of the scales, for titles and the command line: "linear", "sqrt", "log".
const char* IntensityScaleWord(IntensityScale scale);

struct LevelRange {
  double low = 0, high = 0;
};

// The value below which `percentile` % of the finite values lie (nearest
// rank, 0 <= percentile <= 100; 100 is the largest); 0 when there is none.
double ImagePercentile(const std::vector<double>& image, double percentile);

// The range of the finite values between two percentiles (0 and 100: the
// whole extent).
LevelRange ClipRange(const std::vector<double>& image, double lowPercentile, double highPercentile);
// The range symmetric about zero that a diverging map needs: ±the given
// percentile of |value|.
LevelRange SymmetricRange(const std::vector<double>& image, double percentile);

// How far below the top of its range the log scale reaches: three decades.
inline constexpr double kLogSpan = 1000.0;

// Each cell's level in [0, 1]: the value clipped to the range, then scaled;
// NaN stays NaN. A range of no width gives 0.5.
std::vector<float> ImageLevels(const std::vector<double>& image, const LevelRange& range,
                               IntensityScale scale);

}  // namespace vantor
