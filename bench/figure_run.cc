// Times the figures of a large calculation, as the window and --plots draw
// them: a table of N samples (default 200 000) x 5 variables in three groups,
// analysed by a method run, then
//   - each of the five kinds exported to PDF, SVG and PNG at 85 mm;
//   - the scores figure on screen (offscreen platform, 960 x 640): drawn, then
//     zoomed with the wheel, panned with the arrow keys, resized, and hovered;
// and prints the time of each step and the longest of the on-screen steps,
// which is the longest the window would not answer. A benchmark, run by hand:
//   build/release/bench/figure_run [--samples N] [--labels]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/run/process_setup.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/figures/figure_view.h"

namespace vantor {

namespace {

DataSet MakeData(int samples) {
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0, 1);
  DataSet d;
  d.NumSamples = samples;
  d.NumVars = 5;
  SizeMatrix(d.Values, 5, samples);
  d.VarNames = {"", "H", "C", "CH3", "Na", "K"};
  d.FileNames = d.Ions = d.Samples = d.Comments = TStrVector(static_cast<std::size_t>(samples) + 1);
  for (int j = 1; j <= samples; ++j) {
    const int group = j % 3;
    d.FileNames[j] = "pixel" + std::to_string(j) + ".ita";
    d.Ions[j] = "+";
    d.Samples[j] = "s" + std::to_string(j);
    d.Comments[j] = group == 0 ? "Ru-Pt" : group == 1 ? "Ru-Pd" : "Ru";
    for (int v = 1; v <= 5; ++v)
      d.Values[v][j] = 100 + 10 * v * group + 5 * noise(random) * v;
  }
  return d;
}

double Millis(QElapsedTimer& timer) {
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  return ms;
}

}  // namespace

}  // namespace vantor

int main(int argc, char** argv) {
  using namespace vantor;
  int samples = 200000;
  bool labels = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--samples") && i + 1 < argc) samples = std::atoi(argv[++i]);
    if (!std::strcmp(argv[i], "--labels")) labels = true;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  UseCNumbers();
  QElapsedTimer timer;
  timer.start();
  const DataSet data = MakeData(samples);
  PcaOptions options;
  Method method;
  method.scaling = Method::Scaling::Unit;
  options.Analysis = method;
  const PcaResult result = ComputePca(data, options).Result;
  const OutlierReport outliers = ComputeOutliers(result, std::nullopt);
  std::printf("%d samples x 5 variables analysed in %.0f ms\n", samples, Millis(timer));

  FigureChoice base;
  base.colourBy = Descriptor::Comment;
  base.groupEllipses = true;
  base.outliers = &outliers;
  base.sampleLabels = labels;
  const FigureKind kinds[] = {FigureKind::Scree, FigureKind::Scores, FigureKind::Loadings,
                              FigureKind::Influence, FigureKind::Biplot};
  const char* names[] = {"scree", "scores", "loadings", "influence", "biplot"};
  for (PictureFormat format : {PictureFormat::Pdf, PictureFormat::Svg, PictureFormat::Png}) {
    double total = 0;
    for (int k = 0; k < 5; ++k) {
      FigureChoice choice = base;
      choice.kind = kinds[k];
      const FigureFile file = ExportFigure(result, choice, format, PictureSize{}, "bench");
      const double ms = Millis(timer);
      total += ms;
      std::printf("  %-9s %s %7.0f ms %9lld bytes\n", names[k],
                  SuffixOf(format).toLatin1().constData(), ms,
                  static_cast<long long>(file.bytes.size()));
    }
    std::printf("five kinds as %s: %.0f ms\n", SuffixOf(format).toLatin1().constData(), total);
  }

  FigureView view;
  view.resize(960, 640);
  view.show();
  QApplication::processEvents();
  double longest = 0;
  auto step = [&](const char* what, double ms) {
    longest = std::max(longest, ms);
    std::printf("  screen: %-28s %7.1f ms\n", what, ms);
  };
  FigureChoice scores = base;
  scores.kind = FigureKind::Scores;
  timer.restart();
  view.showFigure(result, scores);
  view.repaint();
  step("draw the scores", Millis(timer));
  const QPointF centre = view.axisRect()->center();
  for (int i = 0; i < 5; ++i) {
    QWheelEvent wheel(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    view.repaint();
    step("zoom in with the wheel", Millis(timer));
  }
  for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    view.repaint();
    step("pan with an arrow key", Millis(timer));
  }
  view.resetView();
  view.repaint();
  step("reset the view", Millis(timer));
  view.resize(1280, 900);
  QApplication::processEvents();
  view.repaint();
  step("resize", Millis(timer));
  int found = 0;
  for (int i = 0; i < 1000; ++i) {
    const QPoint at(view.axisRect()->left() + (i * 37) % view.axisRect()->width(),
                    view.axisRect()->top() + (i * 53) % view.axisRect()->height());
    found += !view.toolTipAt(at).isEmpty();
  }
  std::printf("  screen: 1000 hover look-ups (%d on a point): %.1f ms\n", found, Millis(timer));
  std::printf("longest pause on screen: %.1f ms\n", longest);
  return 0;
}
