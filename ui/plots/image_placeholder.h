// A stand-in for the image figures of the figure engine until their kinds are
// in it: one per-cell image drawn as a plain QCustomPlot colour map over the
// grid (pixel x, y as stored at each cell's centre, y down unless flipped),
// no data left transparent, on a diverging map centred on zero or a
// sequential one. The Images tab calls only this; it goes when the engine
// draws images itself.
#pragma once

#include <vector>

#include "analysis/compute/image_grid.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

struct PlaceholderImage {
  const ImageGrid* grid = nullptr;
  std::vector<double> cells;  // one per cell, NaN for no data
  bool diverging = true;      // scores: centred on zero; else a sequential map
  bool levels = false;        // cells are levels in [0, 1] already (ion, TIC)
  bool flipY = false;         // y up rather than down
  QString title;              // the colour scale's label
};

// Clears `plot` and draws the image filling its axis rect.
void DrawPlaceholderImage(FigurePlot& plot, const PlaceholderImage& image);

}  // namespace vantor
