// The SVG files of the command line, and the plots of a real calculation.
#include "ui/plots/plot_files.h"

#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "analysis/run/classic_call_forms.h"
#include "data/file_errors.h"
#include "numeric/errors.h"
#include "sample_result.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/scree_chart.h"

namespace vantor {

namespace {

// Whether a file is well-formed XML with an <svg> root that Qt can draw.
bool IsSvg(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  bool sawSvg = false;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && !sawSvg) {
      sawSvg = xml.name() == QLatin1String("svg");
      if (!sawSvg) return false;
    }
  }
  return sawSvg && !xml.hasError() && QSvgRenderer(path).isValid();
}

// The drawn files written into `dir` as the command line writes them.
void WritePlotFiles(const PcaResult& result, const std::string& dir,
                    const PlotFileOptions& options = {}) {
  for (const auto& [name, bytes] : DrawPlotFiles(result, options)) {
    QFile file(QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
}

QStringList Files(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Files);
  names.sort();
  return names;
}

}  // namespace

TEST(DrawPlotFiles, DrawsScreeScoresAndUpToThreeLoadings) {
  struct Case {
    PcaResult result;
    QStringList files;
  } cases[] = {
      {SampleResult(),
       {"loadings-F1.svg", "loadings-F2.svg", "loadings-F3.svg", "scores.svg", "scree.svg"}},
      {OneVariableResult(), {"loadings-F1.svg", "scores.svg", "scree.svg"}},
      {PcaResult{}, {"scores.svg", "scree.svg"}},  // each says there is nothing to plot
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WritePlotFiles(c.result, dir.path().toStdString());
    EXPECT_EQ(Files(dir.path()), c.files);
    for (const QString& name : Files(dir.path())) {
      EXPECT_TRUE(IsSvg(dir.filePath(name))) << name.toStdString();
    }
  }
}

TEST(DrawPlotFiles, ChosenFormatWidthFactorsAndGroups) {
  const struct {
    PlotFormat format;
    const char* suffix;
  } formats[] = {{PlotFormat::Svg, "svg"}, {PlotFormat::Pdf, "pdf"}, {PlotFormat::Png, "png"}};
  for (const auto& f : formats) {
    QTemporaryDir dir;
    PlotFileOptions options;
    options.Format = f.format;
    options.WidthMm = 180;
    options.XFactor = 1;
    options.YFactor = 3;
    options.ColourBy = PlotColour::Comment;
    WritePlotFiles(SampleResult(), dir.path().toStdString(), options);
    QStringList expected;
    for (const char* name : {"loadings-F1", "loadings-F2", "loadings-F3", "scores", "scree"})
      expected << QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(f.suffix));
    EXPECT_EQ(Files(dir.path()), expected) << f.suffix;
    if (f.format == PlotFormat::Png) {
      const QImage image(dir.filePath("scores.png"));
      EXPECT_EQ(image.width(), 2126);  // 180 mm at 300 dpi
    }
    if (f.format == PlotFormat::Svg) {
      // The chosen pair and the groups' names reach the picture.
      QFile file(dir.filePath("scores.svg"));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray svg = file.readAll();
      EXPECT_TRUE(svg.contains("F3 (25.0 %)"));
      EXPECT_TRUE(svg.contains("Ru-Pd"));
      EXPECT_TRUE(svg.contains("width=\"180mm\""));
    }
  }
  // A factor the result lacks is refused before anything is drawn.
  PlotFileOptions options;
  options.YFactor = 4;
  EXPECT_THROW(DrawPlotFiles(SampleResult(), options), Exception);
}

// A calculation of the core, plotted: what the charts hold is what it computed.
TEST(PlotsOfACalculation, ChartsHoldTheComputedValues) {
  constexpr int n = 4, s = 7;
  TMatrix values;
  SizeMatrix(values, n, s);
  TStrVector names, files, ions, samples, comments;
  SizeStrVector(names, n);
  for (TStrVector* v : {&files, &ions, &samples, &comments})
    SizeStrVector(*v, s);
  for (int v = 1; v <= n; ++v)
    names[v] = QStringLiteral("m%1").arg(v).toStdString();
  for (int j = 1; j <= s; ++j) {
    for (int v = 1; v <= n; ++v)
      values[v][j] = std::sin(j * 1.3 + v * v) * v + j * (v % 2);
    samples[j] = QStringLiteral("s%1").arg(j).toStdString();
    ions[j].assign(1, j % 2 ? '+' : '-');
  }
  QTemporaryDir dir;
  PcaResult r;
  ASSERT_EQ(CalculatePca(s, values, n, true, names, dir.filePath("calc.out").toStdString(), files,
                         ions, samples, comments, &r),
            PcaOutcome::Converged);
  ASSERT_EQ(r.NumVars, n);

  std::unique_ptr<QChart> scree(MakeScreeChart(r));
  QBarSet* bars = qobject_cast<QBarSeries*>(scree->series()[0])->barSets()[0];
  for (int f = 1; f <= n; ++f)
    EXPECT_EQ(bars->at(f - 1), r.Eigenvalues[f]);

  std::unique_ptr<QChart> scores(MakeScoresChart(r, 2, 3, Descriptor::Ion, false));
  ASSERT_EQ(scores->series().size(), 2);
  auto* odd = qobject_cast<QScatterSeries*>(scores->series()[0]);
  ASSERT_EQ(odd->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(odd->at(i).x(), r.Scores[2][2 * i + 1]);
    EXPECT_EQ(odd->at(i).y(), r.Scores[3][2 * i + 1]);
  }

  std::unique_ptr<QChart> loadings(MakeLoadingsChart(r, 2, 10));
  auto* sticks = qobject_cast<QLineSeries*>(loadings->series()[0]);
  for (int v = 1; v <= n; ++v) {
    EXPECT_EQ(sticks->at(3 * v - 2).x(), v);
    EXPECT_EQ(sticks->at(3 * v - 2).y(), r.Eigenvectors[2][v]);
  }

  WritePlotFiles(r, dir.path().toStdString());
  EXPECT_EQ(Files(dir.path()), (QStringList{"calc.out", "loadings-F1.svg", "loadings-F2.svg",
                                            "loadings-F3.svg", "scores.svg", "scree.svg"}));
}

}  // namespace vantor
