// The colour maps of the image figures, as 256-entry tables: a diverging map
// centred on zero for scores (ColorBrewer's RdBu, blue for negative, red for
// positive, which stays apart under the common colour-vision deficiencies)
// and a perceptually uniform sequential map (viridis) for intensities, T², Q
// and each part of a split. A cell with no data takes a neutral grey that
// neither map holds, never the colour of zero. Levels come from
// analysis/compute/image_grid.h: in [0, 1], NaN for no data.
#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <vector>

namespace vantor {

enum class ColourMap { Diverging, Sequential };

using ColourTable = std::array<QRgb, 256>;

const ColourTable& ColourTableOf(ColourMap map);
// The colour of a level in [0, 1] (clamped).
QColor MapColour(ColourMap map, double level);
QColor NoDataColour();

// An image of width x height cells, row 0 at the top, one pixel per cell.
QImage ColourImage(int width, int height, const std::vector<float>& levels, ColourMap map);
// Three levels per cell as red, green and blue; a cell with no data in any
// of them is no data.
QImage RgbImage(int width, int height, const std::vector<float>& red,
                const std::vector<float>& green, const std::vector<float>& blue);

}  // namespace vantor
