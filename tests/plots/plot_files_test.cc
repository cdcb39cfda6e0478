// The files of the command line's --plots, and the figures of a real calculation.
#include "ui/plots/plot_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "analysis/run/classic_call_forms.h"
#include "data/file_errors.h"
#include "figure_probe.h"
#include "image_result.h"
#include "numeric/errors.h"
#include "sample_result.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

// Whether a file is well-formed XML with an <svg> root that Qt can draw.
bool IsSvg(const QString& path) {
  // Two checks are combined: the XML reader proves that the text is well-formed, and the renderer
  // then loads the file from its path to prove that Qt accepts it as a picture.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  bool sawSvg = false;
  // Reading goes on after the root is found, so damage near the end is noticed as well. atEnd() is
  // also true after an error, which ends the loop; hasError() below tells the two apart.
  while (!xml.atEnd()) {
    // The first start element is the root, so any other name there settles the answer.
    if (xml.readNext() == QXmlStreamReader::StartElement && !sawSvg) {
      sawSvg = xml.name() == QLatin1String("svg");
      if (!sawSvg) return false;
    }
  }
  return sawSvg && !xml.hasError() && QSvgRenderer(path).isValid();
}

QStringList SvgTexts(const QByteArray& bytes) {
  QStringList texts;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText().trimmed();
  }
  return texts;
}

// The drawn files written into `dir` as the command line writes them.
void WritePlotFiles(const PcaResult& result, const std::string& dir,
                    const PlotFileOptions& options = {}) {
  // DrawPlotFiles returns names with bytes and leaves the writing to its caller.
  for (const auto& [name, bytes] : DrawPlotFiles(result, options)) {
    QFile file(QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name)));
    // A fatal failure leaves this helper but not the test that called it; the list of files
    // checked afterwards would then differ.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
}

QStringList Files(const QString& dir) {
  QStringList names = QDir(dir).entryList(QDir::Files);
  // Sorted, because the expected lists are written in alphabetical order and compared as a whole,
  // so an extra file fails too.
  names.sort();
  return names;
}

}  // namespace

TEST(DrawPlotFiles, DrawsEveryKindWithUpToThreeLoadings) {
  struct Case {
    PcaResult result;
    QStringList files;
  } cases[] = {
      {SampleResult(),
       {"biplot.svg", "influence.svg", "loadings-F1.svg", "loadings-F2.svg", "loadings-F3.svg",
        "scores.svg", "scree.svg"}},
      // A biplot of one factor, an influence figure without T² and Q: each says why.
      {OneVariableResult(),
       {"biplot.svg", "influence.svg", "loadings-F1.svg", "scores.svg", "scree.svg"}},
      {PcaResult{}, {"scores.svg", "scree.svg"}},  // each says there is nothing to plot
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WritePlotFiles(c.result, dir.path().toStdString());
    EXPECT_EQ(Files(dir.path()), c.files);
    for (const QString& name : Files(dir.path()))
      EXPECT_TRUE(IsSvg(dir.filePath(name))) << name.toStdString();
  }
  // The names come in the order PlotFileNames gives.
  const auto files = DrawPlotFiles(SampleResult());
  const std::vector<std::string> order = PlotFileNames(PlotFormat::Svg);
  ASSERT_EQ(files.size(), order.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(files[i].first, order[i]);
  // Nothing to plot is said, not left blank.
  for (const auto& [name, bytes] : DrawPlotFiles(PcaResult{}))
    EXPECT_TRUE(SvgTexts(bytes).contains(QString::fromLatin1(kNothingToPlot))) << name;
}

// Each file's name, as DrawPlotFiles gives them.
std::vector<std::string> NamesOf(const std::vector<std::pair<std::string, QByteArray>>& files) {
  std::vector<std::string> names;
  for (const auto& file : files)
    names.push_back(file.first);
  return names;
}

TEST(DrawPlotFiles, AResultWithPixelPositionsAddsItsImagesAndSpectra) {
  ImagePhantom phantom;
  phantom.pixelSizeX = phantom.pixelSizeY = 20;
  const PcaResult r = ImagePhantomResult(phantom);
  const std::vector<std::string> usual = PlotFileNames(PlotFormat::Svg);
  const struct {
    std::vector<int> factors;
    bool given;
    ImageMapStyle map;
    std::array<int, 3> rgb;
    std::vector<std::string> images;
  } cases[] = {
      {{1, 2, 3},
       false,
       ImageMapStyle::Diverging,
       {1, 2, 3},
       {"image-F1.svg", "image-F2.svg", "image-F3.svg", "image-T2.svg", "image-Q.svg",
        "spectrum-F1.svg", "spectrum-F2.svg", "spectrum-F3.svg"}},
      {{2},
       true,
       ImageMapStyle::Split,
       {1, 2, 3},
       {"image-F2-split.svg", "image-T2.svg", "image-Q.svg", "spectrum-F2.svg"}},
      {{1, 2, 3},
       false,
       ImageMapStyle::Rgb,
       {3, 1, 3},
       {"image-rgb-F3-F1-F3.svg", "image-T2.svg", "image-Q.svg", "spectrum-F3.svg",
        "spectrum-F1.svg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.images.front());
    PlotFileOptions options;
    options.ImageFactors = c.factors;
    options.ImageFactorsGiven = c.given;
    options.ImageMap = c.map;
    options.RgbFactors = c.rgb;
    const auto files = DrawPlotFiles(r, options);
    std::vector<std::string> wanted = usual;
    wanted.insert(wanted.end(), c.images.begin(), c.images.end());
    EXPECT_EQ(NamesOf(files), wanted);
    // What the command line plans before the read is what is drawn.
    EXPECT_EQ(ImagePlotFileNames(options), c.images);
    // The image files hold one image each; the spectra none.
    for (const auto& [name, bytes] : files) {
      const bool image = name.starts_with("image-");
      const int split = name.find("-split") != std::string::npos ? 2 : 1;
      if (name.starts_with("image-") || name.starts_with("spectrum-")) {
        EXPECT_EQ(static_cast<int>(bytes.count("<image ")), image ? split : 0) << name;
      }
    }
  }

  // Asked for what the result lacks: refused, naming the option.
  PlotFileOptions beyond;
  beyond.ImageFactors = {1, 4};
  beyond.ImageFactorsGiven = true;
  PlotFileOptions rgb;
  rgb.ImageMap = ImageMapStyle::Rgb;
  rgb.RgbFactors = {1, 2, 5};
  rgb.ImageMapGiven = true;
  PcaResult table = r;
  table.DescriptorColumns.clear();
  const struct {
    const PcaResult* result;
    const PlotFileOptions* options;
    const char* message;
  } refused[] = {
      {&r, &beyond, "--image-factors: the calculation has no factor F4 (it has 3)"},
      {&r, &rgb, "--image-map: the calculation has no factor F5 (it has 3)"},
      {&table, &beyond,
       "--image-factors: the data carry no pixel positions (descriptor columns headed x and y); "
       "image plots need an imaging file or its peak table"},
  };
  for (const auto& c : refused) {
    try {
      DrawPlotFiles(*c.result, *c.options);
      ADD_FAILURE() << "no error, expected " << c.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Without positions and without asking, only the usual files.
  EXPECT_EQ(NamesOf(DrawPlotFiles(table)), usual);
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
    for (const char* name :
         {"biplot", "influence", "loadings-F1", "loadings-F2", "loadings-F3", "scores", "scree"})
      expected << QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(f.suffix));
    EXPECT_EQ(Files(dir.path()), expected) << f.suffix;
    if (f.format == PlotFormat::Png) {
      for (const QString& name : expected) {
        const QImage image(dir.filePath(name));
        EXPECT_EQ(image.width(), 2126) << name.toStdString();  // 180 mm at 300 dpi
        EXPECT_EQ(image.dotsPerMeterX(), qRound(300 / 0.0254)) << name.toStdString();
      }
    }
    if (f.format == PlotFormat::Pdf) {
      QFile file(dir.filePath("scores.pdf"));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    }
    if (f.format == PlotFormat::Svg) {
      // The chosen pair and the groups' names reach the scores and the biplot.
      for (const char* name : {"scores.svg", "biplot.svg"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        const QStringList texts = SvgTexts(svg);
        EXPECT_TRUE(texts.contains(FactorAxisTitle(SampleResult(), 3))) << name;
        EXPECT_TRUE(texts.contains(QStringLiteral("Ru-Pd"))) << name;
        EXPECT_TRUE(texts.contains(QStringLiteral("Comment"))) << name;  // the legend's title
        EXPECT_TRUE(svg.contains("width=\"180mm\"")) << name;
      }
    }
  }
  // A factor the result lacks is refused before anything is drawn.
  for (int y : {0, 4}) {
    PlotFileOptions options;
    options.YFactor = y;
    EXPECT_THROW(DrawPlotFiles(SampleResult(), options), Exception) << y;
  }
}

// Journals put a figure's title in its caption: the files carry none unless
// --plot-titles asks, and then each kind its own.
TEST(DrawPlotFiles, TitlesOnlyWhenAsked) {
  const struct {
    const char* file;
    const char* title;
  } kinds[] = {{"scree.svg", "Scree plot"},
               {"scores.svg", "Scores, F1 \u00D7 F2"},
               {"loadings-F2.svg", "Loadings of F2"},
               {"biplot.svg", "Biplot, F1 \u00D7 F2"}};
  for (bool titles : {false, true}) {
    PlotFileOptions options;
    options.Titles = titles;
    const auto files = DrawPlotFiles(SampleResult(), options);
    for (const auto& kind : kinds) {
      const auto file = std::find_if(files.begin(), files.end(),
                                     [&](const auto& f) { return f.first == kind.file; });
      ASSERT_NE(file, files.end()) << kind.file;
      EXPECT_EQ(SvgTexts(file->second).contains(QString::fromUtf8(kind.title)), titles)
          << kind.file << " " << titles;
    }
  }
}

// A named descriptor column groups the files' scores, by its heading.
TEST(DrawPlotFiles, GroupByANamedColumn) {
  PcaResult r = SampleResult();
  r.DescriptorColumns.push_back({"Batch", {"", "north", "south", "north", "west"}});
  PlotFileOptions options;
  options.ColourColumn = 0;
  const auto files = DrawPlotFiles(r, options);
  for (const auto& [name, bytes] : files) {
    if (name != "scores.svg" && name != "biplot.svg") continue;
    const QStringList texts = SvgTexts(bytes);
    for (const char* group : {"Batch", "north", "south", "west"})
      EXPECT_TRUE(texts.contains(QString::fromLatin1(group))) << name << ": " << group;
  }
}

// A calculation of the core, drawn: what the figures hold is what it computed.
TEST(PlotsOfACalculation, FiguresHoldTheComputedValues) {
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

  FigurePlot scree{FigureStyle(4.0)};
  FigureChoice choice;
  DrawFigure(scree, r, choice);
  QCPBars* bars = nullptr;
  for (int i = 0; i < scree.plottableCount(); ++i)
    if (auto* b = qobject_cast<QCPBars*>(scree.plottable(i))) bars = b;
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->data()->size(), n);
  for (int f = 1; f <= n; ++f)
    EXPECT_EQ(bars->data()->at(f - 1)->value, r.Eigenvalues[f]);

  FigurePlot scores{FigureStyle(4.0)};
  choice.kind = FigureKind::Scores;
  choice.xFactor = 2;
  choice.yFactor = 3;
  choice.colourBy = Descriptor::Ion;
  DrawFigure(scores, r, choice);
  const std::vector<QPointF> odd =
      probe::PointsOf(scores, probe::LegendPlottable(scores, QStringLiteral("+")));
  const std::vector<QPointF> even =
      probe::PointsOf(scores, probe::LegendPlottable(scores, QStringLiteral("-")));
  ASSERT_EQ(odd.size(), 4u);
  ASSERT_EQ(even.size(), 3u);
  for (int j = 1; j <= s; ++j) {
    const std::vector<QPointF>& group = j % 2 ? odd : even;
    EXPECT_EQ(std::count(group.begin(), group.end(), QPointF(r.Scores[2][j], r.Scores[3][j])), 1)
        << j;
  }

  FigurePlot loadings{FigureStyle(4.0)};
  choice.kind = FigureKind::Loadings;
  choice.factor = 2;
  DrawFigure(loadings, r, choice);
  const std::vector<probe::PlotPoint> sticks = probe::PlanePoints(loadings);
  for (int v = 1; v <= n; ++v) {
    // No name carries a mass: the sticks stand at the variables' numbers.
    EXPECT_EQ(probe::CountAt(sticks, v, r.Eigenvectors[2][v]), 1) << v;
  }

  WritePlotFiles(r, dir.path().toStdString());
  EXPECT_EQ(Files(dir.path()),
            (QStringList{"biplot.svg", "calc.out", "influence.svg", "loadings-F1.svg",
                         "loadings-F2.svg", "loadings-F3.svg", "scores.svg", "scree.svg"}));
}

}  // namespace vantor
