// Exported pictures read back: pixel size and recorded DPI of PNG, page size of
// PDF, declared size and text sizes of SVG, every group in the legend; and what
// the window suggests and writes besides, each tab under its own name.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "analysis/compute/result_outliers.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/plot_export.h"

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

// Every kind the window can show, with the choices that fill it most; the
// influence figure with the result's T² and Q, or why it has none.
std::vector<FigureChoice> EveryKind(const PcaResult& r, std::optional<OutlierReport>& outliers) {
  const std::optional<std::string> why = OutliersUnavailable(r);
  if (!why) outliers = ComputeOutliers(r, std::nullopt);
  std::vector<FigureChoice> out;
  for (FigureKind kind : {FigureKind::Scree, FigureKind::Scores, FigureKind::Loadings,
                          FigureKind::Influence, FigureKind::Biplot}) {
    FigureChoice c;
    c.kind = kind;
    c.colourBy = Descriptor::Comment;
    c.sampleLabels = true;
    c.groupEllipses = true;
    c.outliers = outliers ? &*outliers : nullptr;
    if (why) c.outliersUnavailable = QString::fromStdString(*why);
    out.push_back(c);
  }
  return out;
}

FigureFile Export(const PcaResult& r, const FigureChoice& c, PictureFormat format, double widthMm,
                  int dpi = kDefaultDpi) {
  return ExportFigure(r, c, format, PictureSize{widthMm, dpi}, QStringLiteral("Plot"));
}

}  // namespace

TEST(ExportPictures, PngHasThePixelsAndTheDpiChosen) {
  const struct {
    double widthMm;
    int dpi;
    int pixelsWide;
  } cases[] = {
      {kSingleColumnMm, 300, 1004},  // 85 mm = 3.346 in
      {kDoubleColumnMm, 300, 2126},
      {kSingleColumnMm, 600, 2008},
  };
  FigureChoice scores;
  scores.kind = FigureKind::Scores;
  scores.colourBy = Descriptor::Ion;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.widthMm << " mm, " << c.dpi << " dpi");
    const FigureFile file = Export(SampleResult(), scores, PictureFormat::Png, c.widthMm, c.dpi);
    QImage image;
    ASSERT_TRUE(image.loadFromData(file.bytes, "PNG"));
    EXPECT_EQ(image.width(), c.pixelsWide);
    EXPECT_DOUBLE_EQ(file.sizeMm.width(), c.widthMm);
    EXPECT_EQ(image.height(), qRound(file.sizeMm.height() / 25.4 * c.dpi));
    // Three quarters of the width for the plot, and the legend below it.
    EXPECT_GT(file.sizeMm.height(), c.widthMm * kPictureAspect);
    EXPECT_EQ(image.dotsPerMeterX(), qRound(c.dpi / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), qRound(c.dpi / 0.0254));
    // A white page: the corners are background.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
  }
}

TEST(ExportPictures, PdfPageIsThePictureSize) {
  for (const PcaResult& r : {SampleResult(), MethodSampleResult()}) {
    std::optional<OutlierReport> outliers;
    for (double width : {kSingleColumnMm, kDoubleColumnMm}) {
      for (const FigureChoice& c : EveryKind(r, outliers)) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", " << width);
        const FigureFile file = Export(r, c, PictureFormat::Pdf, width);
        ASSERT_TRUE(file.bytes.startsWith("%PDF"));
        const QSizeF page = PdfPage(file.bytes);
        EXPECT_NEAR(page.width(), width * kPointsPerMm, 0.5 * kPointsPerMm);
        EXPECT_NEAR(page.height(), file.sizeMm.height() * kPointsPerMm, 0.5 * kPointsPerMm);
        EXPECT_GE(file.sizeMm.height(), width * kPictureAspect - 0.01);
      }
    }
  }
}

TEST(ExportPictures, SvgHasJournalSizeAndPrintedTextSizes) {
  const PcaResult r = MethodSampleResult();
  std::optional<OutlierReport> outliers;
  for (double width : {kSingleColumnMm, kDoubleColumnMm}) {
    for (const FigureChoice& c : EveryKind(r, outliers)) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", " << width);
      const FigureFile file = Export(r, c, PictureFormat::Svg, width);
      const Svg svg = ReadSvg(file.bytes);
      EXPECT_NEAR(svg.widthMm, width, 0.05);
      EXPECT_NEAR(svg.heightMm, file.sizeMm.height(), 0.05);
      ASSERT_GT(svg.viewBox.width(), 0);
      // The view box is in the figure's units: so many to the point.
      const double unitsPerPoint = svg.viewBox.width() / (width * kPointsPerMm);
      EXPECT_NEAR(svg.viewBox.height() / svg.viewBox.width(), svg.heightMm / svg.widthMm, 0.002);
      ASSERT_FALSE(svg.fontSizes.empty());
      for (double size : svg.fontSizes) {
        EXPECT_GE(size / unitsPerPoint, 6.0 - 0.01);
        EXPECT_LE(size / unitsPerPoint, 9.0 + 0.01);
      }
    }
  }
}

TEST(ExportPictures, SvgLegendHoldsEveryGroup) {
  FigureChoice c;
  c.kind = FigureKind::Scores;
  c.colourBy = Descriptor::Sample;
  for (double width : {kSingleColumnMm, kDoubleColumnMm}) {
    const Svg svg = ReadSvg(Export(FortyGroups(), c, PictureFormat::Svg, width).bytes);
    for (int j = 1; j <= 40; ++j)
      EXPECT_TRUE(svg.texts.contains(QStringLiteral("group-%1").arg(j))) << j << " at " << width;
  }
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

namespace {

struct WindowExports {
  WindowExports() {
    EXPECT_TRUE(dir.isValid());
    tabs = window.findChild<QTabWidget*>("plotTabs");
  }
  void click(const char* button, const QString& path = QString()) {
    answer = path;
    window.findChild<QPushButton*>(button)->click();
  }
  PlotsServices Services() {
    PlotsServices services = DefaultPlotsServices();
    services.saveFile = [this](QWidget*, const QString&, const QString&, const QString& suggested) {
      offered << suggested;
      EXPECT_EQ(suggested, window.suggestedFileName());
      return answer;
    };
    return services;
  }
  QTemporaryDir dir;
  PlotsWindow window{Services()};
  QTabWidget* tabs = nullptr;
  QString answer;
  QStringList offered;
};

}  // namespace

TEST(ExportFromTheWindow, SuggestsNamesAndWritesPdfAndAllLoadings) {
  WindowExports e;
  PcaResult r = SampleResult();
  r.ReportPath = e.dir.filePath("ions.out").toStdString();
  e.window.setResult(r);
  e.tabs->setCurrentIndex(1);
  e.click("exportSvg");
  e.tabs->setCurrentIndex(2);
  e.click("exportPdf", e.dir.filePath("loadings.pdf"));
  e.click("exportAllLoadings", e.dir.filePath("all"));
  e.tabs->setCurrentIndex(0);
  e.click("exportPng");
  EXPECT_EQ(
      e.offered,
      (QStringList{e.dir.filePath("ions-scores-F1-F2.svg"), e.dir.filePath("ions-loadings-F1.pdf"),
                   e.dir.filePath("ions-loadings-all.txt"), e.dir.filePath("ions-scree.png")}));

  QFile pdf(e.dir.filePath("loadings.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_NEAR(PdfPage(pdf.readAll()).width(), kSingleColumnMm * kPointsPerMm, 0.5);

  QFile all(e.dir.filePath("all.txt"));
  ASSERT_TRUE(all.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = all.readAll().split('\n');
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], QByteArray("Variable\tF1\tF2\tF3\r"));
  for (int v = 1; v <= 3; ++v) {
    const QList<QByteArray> cells = lines[v].chopped(1).split('\t');
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].toStdString(), r.VarNames[v]);
    for (int f = 1; f <= 3; ++f)
      EXPECT_EQ(cells[f].toDouble(), r.Eigenvectors[f][v]) << v << " " << f;
  }
}

// Each tab offers a name of its own, from the data's stem and the tab's
// choices, so that a picture saved from one tab is never offered to overwrite
// one saved from another.
TEST(ExportFromTheWindow, EveryTabSuggestsItsOwnName) {
  WindowExports e;
  PcaResult r = MethodSampleResult();
  r.DataPath = e.dir.filePath("ions.txt").toStdString();
  r.ReportPath = e.dir.filePath("report.out").toStdString();
  e.window.setResult(r);
  const QStringList stems = {"ions-scree", "ions-scores-F1-F2", "ions-loadings-F1",
                             "ions-influence", "ions-biplot-F1-F2"};
  for (const char* button : {"exportPdf", "exportSvg", "exportPng"}) {
    e.offered.clear();
    for (int tab = 0; tab < e.tabs->count(); ++tab) {
      e.tabs->setCurrentIndex(tab);
      e.click(button);
    }
    const QString suffix = QString::fromLatin1(button).mid(6).toLower();
    QStringList expected;
    for (const QString& stem : stems)
      expected << e.dir.filePath(stem + "." + suffix);
    EXPECT_EQ(e.offered, expected) << button;
  }
  // The names follow the tab's own choices.
  e.window.findChild<QComboBox*>("yFactor")->setCurrentIndex(2);
  e.window.findChild<QComboBox*>("loadingsFactor")->setCurrentIndex(1);
  e.window.findChild<QComboBox*>("biplotX")->setCurrentIndex(2);
  e.offered.clear();
  for (int tab : {1, 2, 4}) {
    e.tabs->setCurrentIndex(tab);
    e.click("exportPdf");
  }
  EXPECT_EQ(e.offered, (QStringList{e.dir.filePath("ions-scores-F1-F3.pdf"),
                                    e.dir.filePath("ions-loadings-F2.pdf"),
                                    e.dir.filePath("ions-biplot-F3-F2.pdf")}));
  // The table exports keep theirs, apart from every picture's.
  e.offered.clear();
  for (const char* button :
       {"exportScores", "exportLoadings", "exportAllLoadings", "exportEigenvalues"})
    e.click(button);
  EXPECT_EQ(e.offered,
            (QStringList{e.dir.filePath("ions-scores.txt"), e.dir.filePath("ions-loadings-F2.txt"),
                         e.dir.filePath("ions-loadings-all.txt"),
                         e.dir.filePath("ions-eigenvalues.txt")}));

  // Two saves from two tabs, written where offered, leave two files.
  e.offered.clear();
  for (int tab = 0; tab < e.tabs->count(); ++tab) {
    e.tabs->setCurrentIndex(tab);
    e.answer.clear();
    e.click("exportPdf");
    e.click("exportPdf", e.offered.last());
  }
  QSet<QString> distinct(e.offered.begin(), e.offered.end());
  EXPECT_EQ(distinct.size(), e.tabs->count());
  for (const QString& path : distinct)
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

}  // namespace vantor
