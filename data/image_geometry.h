// What an imaging source declares about its image beyond the pixels' own
// positions: the size in pixels and the pixel size in µm, each 0 where the
// source does not state it (a tabbed peak-table file states neither). The
// peak table's data set carries it, and the result of its analysis after it,
// so that images are drawn at the declared size and with their true aspect.
#pragma once

namespace vantor {

struct ImageGeometry {
  int width = 0, height = 0;              // pixels in x and y
  double pixelSizeX = 0, pixelSizeY = 0;  // µm
};

}  // namespace vantor
