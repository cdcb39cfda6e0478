// Exported pictures read back: pixel size and recorded DPI of PNG, page size of
// PDF, declared size and text sizes of SVG; and what the window suggests and
// writes besides.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/plot_export.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/scree_chart.h"

namespace vantor {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so a millimetre is about 2.835 points and a width of
// 85 mm about 240.9.
constexpr double kPointsPerMm = 72.0 / 25.4;

// A result whose samples fall into 40 Sample groups, for a long legend.
PcaResult FortyGroups() {
  // The factors and variables stay those of the sample result; only the samples are replaced.
  PcaResult r = SampleResult();
  const int n = 40;
  r.NumSamples = n;
  SizeMatrix(r.Scores, 3, n);
  // Every per-sample array has to grow along with NumSamples, or reading the later samples would
  // run past its end.
  for (TStrVector* v : {&r.FileNames, &r.Ions, &r.Samples, &r.Comments})
    SizeStrVector(*v, n);
  for (int j = 1; j <= n; ++j) {
    // The first scores run from -19.5 to 19.5 and the second cycle through -3 to 3, so the points
    // spread to both sides of zero.
    r.Scores[1][j] = j - 20.5;
    r.Scores[2][j] = (j % 7) - 3.0;
    r.Samples[j] = "group-" + std::to_string(j);
  }
  return r;
}

// What ReadSvg collects. The view box stays null unless it has four numbers, and fontSizes can be
// shorter than texts, since a text without its own font-size attribute adds no size.
struct Svg {
  double widthMm = 0, heightMm = 0;
  QRectF viewBox;
  std::vector<double> fontSizes;
  QStringList texts;
};

// Reads a length such as "85mm" as 85. The unit check is an EXPECT because ASSERT macros work only
// in functions returning void; a text that is not a number yields 0.
double Millimetres(const QStringView text) {
  EXPECT_TRUE(text.endsWith(QLatin1String("mm"))) << text.toString().toStdString();
  return text.chopped(2).toDouble();
}

Svg ReadSvg(const QByteArray& bytes) {
  Svg svg;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto attributes = xml.attributes();
    if (xml.name() == QLatin1String("svg")) {
      svg.widthMm = Millimetres(attributes.value("width"));
      svg.heightMm = Millimetres(attributes.value("height"));
      const QStringList box = attributes.value("viewBox").toString().split(' ');
      if (box.size() == 4)
        svg.viewBox =
            QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
    }
    // Groups carry the painter's font too, around lines and shapes; the sizes
    // that show are those of the texts.
    if (xml.name() == QLatin1String("text") && attributes.hasAttribute("font-size"))
      svg.fontSizes.push_back(attributes.value("font-size").toDouble());
    // Reading the text moves the reader on to the closing tag, so this has to be the last step for
    // an element. A nested element inside the text would raise a reader error, reported below.
    if (xml.name() == QLatin1String("text")) svg.texts << xml.readElementText().trimmed();
  }
  // The loop also ends at malformed XML, so only this check tells a broken picture from a complete
  // one.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return svg;
}

// The page of a one-page PDF, in points, from its MediaBox.
QSizeF PdfPage(const QByteArray& bytes) {
  static const QRegularExpression box(
      QStringLiteral(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])"));
  // Latin-1 turns each byte into one character, so binary streams in the file cannot upset the
  // search.
  const auto match = box.match(QString::fromLatin1(bytes));
  // A default QSizeF is -1 by -1, so a missing page box fails the size checks of the callers.
  if (!match.hasMatch()) return {};
  return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                match.captured(4).toDouble() - match.captured(2).toDouble());
}

// Every chart the window can show, freshly made.
std::vector<QChart*> EveryChart(const PcaResult& r) {
  // Sample labels and loading names are switched on, so their fonts are covered by the text size
  // checks too.
  return {MakeScreeChart(r), MakeScoresChart(r, 1, 2, Descriptor::Sample, true),
          MakeLoadingsChart(r, 1, 10)};
}

}  // namespace

TEST(ExportPictures, PngHasThePixelsAndTheDpiChosen) {
  // Pixels are millimetres / 25.4 * dpi, rounded: 85 mm at 300 dpi is 1003.9, hence 1004, and at
  // 600 dpi 2007.9, hence 2008.
  const struct {
    double widthMm;
    int dpi;
    QSize pixels;
  } cases[] = {
      {kSingleColumnMm, 300, {1004, 753}},  // 85 mm = 3.346 in
      {kDoubleColumnMm, 300, {2126, 1594}},
      {kSingleColumnMm, 600, {2008, 1506}},
  };
  for (const auto& c : cases) {
    const QByteArray bytes =
        RenderChart(MakeScoresChart(SampleResult(), 1, 2, Descriptor::Ion, false),
                    PictureFormat::Png, {c.widthMm, c.dpi}, "Scores");
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
    EXPECT_EQ(image.size(), c.pixels) << c.widthMm << " " << c.dpi;
    // PNG records its resolution in pixels per metre, so 300 dpi reads back as 11811 and 600 dpi
    // as 23622.
    EXPECT_EQ(image.dotsPerMeterX(), qRound(c.dpi / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), qRound(c.dpi / 0.0254));
    // A white page: the corners are background.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
  }
}

TEST(ExportPictures, PdfPageIsThePictureSize) {
  for (double width : {kSingleColumnMm, kDoubleColumnMm}) {
    for (QChart* chart : EveryChart(SampleResult())) {
      const QByteArray bytes = RenderChart(chart, PictureFormat::Pdf, {width, 300}, "Plot");
      ASSERT_TRUE(bytes.startsWith("%PDF"));
      const QSizeF page = PdfPage(bytes);
      EXPECT_NEAR(page.width(), width * kPointsPerMm, 0.5);
      EXPECT_NEAR(page.height(), width * kPictureAspect * kPointsPerMm, 0.5);
    }
  }
}

TEST(ExportPictures, SvgHasJournalSizeAndPrintedTextSizes) {
  for (double width : {kSingleColumnMm, kDoubleColumnMm}) {
    for (QChart* chart : EveryChart(SampleResult())) {
      const Svg svg = ReadSvg(RenderChart(chart, PictureFormat::Svg, {width, 300}, "Plot"));
      EXPECT_NEAR(svg.widthMm, width, 0.05);
      EXPECT_NEAR(svg.heightMm, width * kPictureAspect, 0.05);
      // The view box is in points, so a font size in it is a size in points.
      EXPECT_NEAR(svg.viewBox.width(), width * kPointsPerMm, 0.01);
      // Without this check a picture with no sized text would pass, as the loop would have nothing
      // to test.
      ASSERT_FALSE(svg.fontSizes.empty());
      for (double size : svg.fontSizes) {
        EXPECT_GE(size, 7.0) << width;
        EXPECT_LE(size, 9.0) << width;
      }
    }
  }
}

TEST(ExportPictures, SvgLegendHoldsEveryGroup) {
  // Point labels are off, so the group names can come only from the legend. The list is searched
  // for whole texts, so "group-10" cannot stand in for "group-1".
  const Svg svg =
      ReadSvg(RenderChart(MakeScoresChart(FortyGroups(), 1, 2, Descriptor::Sample, false),
                          PictureFormat::Svg, {kDoubleColumnMm, 300}, "Scores"));
  for (int j = 1; j <= 40; ++j)
    EXPECT_TRUE(svg.texts.contains(QStringLiteral("group-%1").arg(j))) << j;
}

TEST(ExportPictures, FormatFollowsTheExtension) {
  // The cases cover an upper-case extension, a dot in the folder name that must not count as one,
  // and no extension at all, which falls back to PNG.
  const struct {
    const char* path;
    PictureFormat format;
  } cases[] = {{"a.png", PictureFormat::Png},
               {"a.SVG", PictureFormat::Svg},
               {"dir.v1/a.pdf", PictureFormat::Pdf},
               {"a", PictureFormat::Png}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
}

TEST(ExportFromTheWindow, SuggestsNamesAndWritesPdfAndAllLoadings) {
  QTemporaryDir dir;
  PcaResult r = SampleResult();
  // The suggested names take their folder and the stem "ions" from this path.
  r.ReportPath = dir.filePath("ions.out").toStdString();
  PlotsWindow window;
  window.setResult(r);
  QString answer;
  QStringList offered;
  // Replaces the file dialog: it notes the name suggested at that moment and returns whatever
  // answer holds, which is captured by reference.
  window.setSaveFileChooser([&](QWidget*, const QString&, const QString&) {
    offered << window.suggestedFileName();
    return answer;
  });
  // The answer must be set before the click, because click() runs the button's handler before it
  // returns.
  auto click = [&](const char* button, const QString& path) {
    answer = path;
    window.findChild<QPushButton*>(button)->click();
  };
  auto* tabs = window.findChild<QTabWidget*>("plotTabs");
  tabs->setCurrentIndex(1);
  click("exportSvg", QString());
  tabs->setCurrentIndex(2);
  click("exportPdf", dir.filePath("loadings.pdf"));
  click("exportAllLoadings", dir.filePath("all"));
  tabs->setCurrentIndex(0);
  click("exportPng", QString());
  // Names are listed in the order of the clicks, and each follows the tab then in front, except
  // for the table of all loadings.
  EXPECT_EQ(
      offered,
      (QStringList{dir.filePath("ions-scores-F1-F2.svg"), dir.filePath("ions-loadings-F1.pdf"),
                   dir.filePath("ions-loadings-all.txt"), dir.filePath("ions-scree.png")}));

  QFile pdf(dir.filePath("loadings.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_NEAR(PdfPage(pdf.readAll()).width(), kSingleColumnMm * kPointsPerMm, 0.5);

  // The path chosen was "all", so the extension has been added on writing.
  QFile all(dir.filePath("all.txt"));
  ASSERT_TRUE(all.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = all.readAll().split('\n');
  // A header and three variables make four lines; a final line break adds an empty fifth piece to
  // the split.
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QByteArray("Variable\tF1\tF2\tF3\r"));
  for (int v = 1; v <= 3; ++v) {
    // Lines end in CR LF and the split removes only the LF, so the CR is cut off here before it
    // sticks to the last cell.
    const QList<QByteArray> cells = lines[v].chopped(1).split('\t');
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].toStdString(), r.VarNames[v]);
    for (int f = 1; f <= 3; ++f)
      EXPECT_EQ(cells[f].toDouble(), r.Eigenvectors[f][v]) << v << " " << f;
  }
}

}  // namespace vantor
