// Times the score images of a large imaging result, as the window's Images
// tab and --plots make them: for an N x N image (512 and 2048 by default) of
// three factors,
//   - the grid of the pixel positions, made once per result;
//   - switching the component: the new factor's image (one double a cell),
//     its range and levels, and its colours as the native-size QImage;
//   - recolouring the shown image: a new clip and intensity scale;
//   - the whole score figure drawn and painted into a 960 x 640 picture, as
//     the screen would show it;
// and prints the median of each over the runs. A benchmark, run by hand:
//   build/release/bench/image_run [--sizes 512,2048] [--runs 15]
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/compute/image_grid.h"
#include "analysis/run/process_setup.h"
#include "data/imaging/peak_table.h"
#include "ui/plots/figures/colour_maps.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

// N x N pixels, every tenth missing, three factors of scores with shapes.
PcaResult MakeResult(int n) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 1);
  PcaResult r;
  int count = 0;
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x)
      count += (x * 7 + y) % 10 == 0 ? 0 : 1;
  r.NumSamples = count;
  r.NumVars = 3;
  r.StoredFactors = 3;
  r.NumFactors = 3;
  r.FactorNames = {"", "F1", "F2", "F3"};
  r.VarNames = {"", "m/z 27.0230", "m/z 41.0390", "m/z 55.0550"};
  r.Eigenvalues = {0, 3, 2, 1};
  SizeMatrix(r.Scores, 3, count);
  SizeMatrix(r.Eigenvectors, 3, 3);
  r.FileNames = r.Ions = r.Samples = r.Comments = TStrVector(static_cast<std::size_t>(count) + 1);
  DescriptorColumn xs{kPixelXHeading, TStrVector(static_cast<std::size_t>(count) + 1)};
  DescriptorColumn ys{kPixelYHeading, TStrVector(static_cast<std::size_t>(count) + 1)};
  int j = 0;
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) {
      if ((x * 7 + y) % 10 == 0) continue;
      ++j;
      xs.Values[j] = std::to_string(x);
      ys.Values[j] = std::to_string(y);
      const double dx = x - n * 0.4, dy = y - n * 0.5;
      r.Scores[1][j] = (dx * dx + dy * dy < n * n / 16.0 ? 3 : -1) + noise(random);
      r.Scores[2][j] = (x > n * 3 / 4 ? 2 : -0.5) + noise(random);
      r.Scores[3][j] = noise(random);
    }
  r.DescriptorColumns = {xs, ys};
  r.Image = {n, n, 10, 10};
  return r;
}

double Millis(QElapsedTimer& timer) {
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

}  // namespace vantor

int main(int argc, char** argv) {
  using namespace vantor;
  SetUpProcess();
  std::vector<int> sizes{512, 2048};
  int runs = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--sizes") == 0) {
      sizes.clear();
      for (const char* p = argv[i + 1]; *p != '\0';) {
        sizes.push_back(std::atoi(p));
        while (*p != '\0' && *p != ',')
          ++p;
        if (*p == ',') ++p;
      }
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::printf("%-10s %12s %14s %12s %14s\n", "image", "grid (ms)", "switch (ms)", "recolour",
              "figure (ms)");
  for (int n : sizes) {
    const PcaResult result = MakeResult(n);
    QElapsedTimer timer;
    std::vector<double> grids, switches, recolours, figures;
    std::size_t keep = 0;  // what the compiler may not drop
    for (int run = 0; run < runs; ++run) {
      timer.start();
      const ImageGrid grid = *ImageGridOf(result);
      grids.push_back(Millis(timer));

      const int factor = 1 + run % 3;
      const std::vector<double> image = GridImage(grid, result.Scores[factor]);
      const LevelRange range = SymmetricRange(image, 100);
      const QImage shown =
          ColourImage(grid.width, grid.height, ImageLevels(image, range, IntensityScale::Linear),
                      ColourMap::Diverging);
      switches.push_back(Millis(timer));

      const LevelRange clipped = ClipRange(image, 0, 99);
      const QImage again = ColourImage(grid.width, grid.height,
                                       ImageLevels(image, clipped, IntensityScale::SquareRoot),
                                       ColourMap::Sequential);
      recolours.push_back(Millis(timer));
      keep += static_cast<std::size_t>(shown.pixel(0, 0) ^ again.pixel(1, 1));

      if (run < std::min(runs, 5)) {
        timer.restart();
        FigurePlot plot{FigureStyle(1.0)};
        FigureChoice choice;
        choice.kind = FigureKind::ImageScores;
        choice.factor = factor;
        DrawFigure(plot, result, choice);
        plot.resize(960, 640);
        const QPixmap picture = plot.toPixmap(960, 640);
        keep += static_cast<std::size_t>(picture.width());
        figures.push_back(Millis(timer));
      }
    }
    std::printf("%4d x %-4d %12.1f %14.1f %12.1f %14.1f\n", n, n, Median(grids), Median(switches),
                Median(recolours), Median(figures));
    if (keep == 0) std::printf("\n");
  }
  return 0;
}
