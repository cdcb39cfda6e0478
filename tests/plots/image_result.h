// A made-up imaging result for the image figures' tests: a width x height
// image whose pixels are samples at their x, y (a few missing), three peaks
// named by mass, a bright disc in one and a band in another over Poisson
// counts, analysed as the command line would (Pareto scaling); the declared
// size and pixel size as given.
#pragma once

#include <random>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/image_grid.h"
#include "data/imaging/peak_table.h"

namespace vantor {

struct ImagePhantom {
  int width = 64, height = 48;
  double pixelSizeX = 0, pixelSizeY = 0;  // µm; 0: unknown
  bool declared = true;                   // the size stated, as an imzML file does
};

inline bool MissingPixel(int x, int y) {
  return (x * 7 + y * 3) % 41 == 0;
}

inline bool InDisc(const ImagePhantom& p, int x, int y) {
  const double dx = x - p.width * 0.35, dy = y - p.height * 0.5;
  return dx * dx + dy * dy <= (p.height * 0.25) * (p.height * 0.25);
}

inline PcaResult ImagePhantomResult(const ImagePhantom& p) {
  std::mt19937 random(11);
  DataSet d;
  int n = 0;
  for (int y = 1; y <= p.height; ++y)
    for (int x = 1; x <= p.width; ++x)
      n += MissingPixel(x, y) ? 0 : 1;
  d.NumSamples = n;
  d.NumVars = 3;
  SizeMatrix(d.Values, d.NumVars, n);
  d.VarNames = {"", "m/z 27.0230", "m/z 41.0390", "m/z 55.0550"};
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, n);
  DescriptorColumn xs{kPixelXHeading, TStrVector(n + 1)}, ys{kPixelYHeading, TStrVector(n + 1)},
      tics{kTicHeading, TStrVector(n + 1)};
  int j = 0;
  for (int y = 1; y <= p.height; ++y)
    for (int x = 1; x <= p.width; ++x) {
      if (MissingPixel(x, y)) continue;
      ++j;
      const bool disc = InDisc(p, x, y), band = x > p.width * 3 / 4;
      const double means[3] = {disc ? 400.0 : 40.0, band ? 300.0 : 60.0, 100.0};
      double tic = 0;
      for (int v = 1; v <= 3; ++v) {
        d.Values[v][j] = std::poisson_distribution<int>(means[v - 1])(random);
        tic += d.Values[v][j];
      }
      d.FileNames[j] = std::to_string(x) + "," + std::to_string(y);
      xs.Values[j] = std::to_string(x);
      ys.Values[j] = std::to_string(y);
      tics.Values[j] = std::to_string(tic + 50);
    }
  d.DescriptorColumns = {xs, ys, tics};
  d.SampleLines.assign(static_cast<std::size_t>(n) + 1, 0);
  if (p.declared) d.Image = {p.width, p.height, p.pixelSizeX, p.pixelSizeY};
  PcaOptions options;
  Method method;
  method.scaling = Method::Scaling::Pareto;
  options.Analysis = method;
  return ComputePca(d, options).Result;
}

}  // namespace vantor
