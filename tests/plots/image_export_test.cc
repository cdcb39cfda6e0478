// Image figures exported as a journal's production reads them: the PDF at 85
// and 180 mm keeps every label (pdftotext) with its fonts embedded
// (pdffonts) and embeds the data's image once, at its own 64 x 48 pixels and
// not as a JPEG (pdfimages -list); the SVG holds one image marked so that no
// viewer smooths it; the PNG at 300 dpi has the chosen size and each data
// pixel is an exact block of device pixels. Needs poppler's tools for the
// PDF; skips without them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <map>

#include "analysis/compute/result_outliers.h"
#include "image_result.h"
#include "tool_output.h"
#include "ui/plots/figures/colour_maps.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/figures/figure_kinds.h"
#include "ui/plots/figures/image_items.h"

namespace vantor {

namespace {

// Pixels 10 x 15 µm: an image taller than the plot's shape.
const PcaResult& Phantom() {
  static const PcaResult result = [] {
    ImagePhantom phantom;
    phantom.pixelSizeX = 10;
    phantom.pixelSizeY = 15;
    return ImagePhantomResult(phantom);
  }();
  return result;
}

// Pixels 20 x 10 µm: one wider than it, whose empty band the export takes off.
const PcaResult& WidePhantom() {
  static const PcaResult result = [] {
    ImagePhantom phantom;
    phantom.pixelSizeX = 20;
    phantom.pixelSizeY = 10;
    return ImagePhantomResult(phantom);
  }();
  return result;
}

FigureChoice ScoreImage() {
  FigureChoice choice;
  choice.kind = FigureKind::ImageScores;
  choice.factor = 1;
  return choice;
}

// The figure as the export lays it out, for the texts it must keep.
QStringList LaidOutTexts(const FigureChoice& choice, double widthMm) {
  FigurePlot plot{FigureStyle(4.0)};
  plot.setRasterScale(0);  // as a PDF lays it out
  DrawFigure(plot, Phantom(), choice);
  const int width = static_cast<int>(std::lround(plot.style().mm(widthMm)));
  const int plotHeight = static_cast<int>(std::lround(width * kPictureAspect));
  plot.layOutAt(QSize(width, plotHeight));
  plot.layOutAt(QSize(width, plotHeight + plot.rowsHeight()));
  QStringList texts;
  for (QCPAxisRect* rect : plot.axisRects())
    for (QCPAxis* axis : rect->axes()) {
      if (!axis->visible()) continue;
      if (axis->tickLabels()) texts += axis->tickVectorLabels().toList();
      if (!axis->label().isEmpty()) texts << axis->label();
    }
  for (int i = 0; i < plot.legend->itemCount(); ++i)
    if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
      texts << item->plottable()->name();
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* bar = dynamic_cast<ScaleBarItem*>(plot.item(i))) texts << bar->label();
  return texts;
}

// The runs of equal colours along a line of pixels.
std::vector<std::pair<QRgb, int>> Runs(const std::vector<QRgb>& line) {
  std::vector<std::pair<QRgb, int>> runs;
  for (QRgb c : line) {
    if (!runs.empty() && runs.back().first == c)
      ++runs.back().second;
    else
      runs.emplace_back(c, 1);
  }
  return runs;
}

// The block size in device pixels at which `cells` (one line of the image)
// stand in `line` (the same line of the picture), each cell an exact block;
// 0 when they are not there so.
int BlockOf(const std::vector<QRgb>& cells, const std::vector<QRgb>& line) {
  const auto want = Runs(cells), got = Runs(line);
  for (std::size_t start = 0; start + want.size() <= got.size(); ++start) {
    if (got[start].first != want[0].first || got[start].second % want[0].second != 0) continue;
    const int block = got[start].second / want[0].second;
    bool all = block > 0;
    for (std::size_t k = 0; all && k < want.size(); ++k)
      all =
          got[start + k].first == want[k].first && got[start + k].second == want[k].second * block;
    if (all) return block;
  }
  return 0;
}

}  // namespace

TEST(ImageExport, ThePdfKeepsEveryLabelAndEmbedsTheImageOnceAtItsOwnSizeLosslessly) {
  for (const char* tool : {"pdftotext", "pdffonts", "pdfimages"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " (poppler-utils) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const OutlierReport outliers = ComputeOutliers(Phantom(), 2);
  for (FigureKind kind : {FigureKind::ImageScores, FigureKind::ImageRgb, FigureKind::ImageT2})
    for (double widthMm : {85.0, 180.0}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at " + std::to_string(widthMm));
      FigureChoice choice = ScoreImage();
      choice.kind = kind;
      choice.outliers = &outliers;
      const FigureFile pdf = ExportFigure(Phantom(), choice, PictureFormat::Pdf,
                                          PictureSize{widthMm, kDefaultDpi}, "Image");
      const QString path = dir.filePath(QStringLiteral("image.pdf"));
      {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(pdf.bytes), pdf.bytes.size());
      }
      const QString text = RunTool(QStringLiteral("pdftotext"), {"-enc", "UTF-8", path, "-"});
      std::map<QString, int> found, needed;
      for (const QString& word : Words(text))
        ++found[word];
      const QStringList wanted = LaidOutTexts(choice, widthMm);
      ASSERT_GE(wanted.size(), 8);
      for (const QString& label : wanted)
        for (const QString& word : Words(label))
          ++needed[word];
      QStringList missing;
      for (const auto& [word, count] : needed)
        if (found[word] < count)
          missing << QStringLiteral("\"%1\" (%2 of %3)").arg(word).arg(found[word]).arg(count);
      EXPECT_TRUE(missing.isEmpty()) << "missing " << missing.join(", ").toStdString() << " in:\n"
                                     << text.toStdString();

      const QStringList fonts =
          RunTool(QStringLiteral("pdffonts"), {path}).split('\n', Qt::SkipEmptyParts);
      ASSERT_GE(fonts.size(), 3);
      for (int i = 2; i < fonts.size(); ++i) {
        const QStringList columns = fonts[i].split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7);
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << fonts[i].toStdString();
      }

      // "page num type width height color comp bpc enc ...": one image line.
      const QStringList images =
          RunTool(QStringLiteral("pdfimages"), {"-list", path}).split('\n', Qt::SkipEmptyParts);
      ASSERT_EQ(images.size(), 3) << images.join('\n').toStdString();
      const QStringList columns = images[2].split(' ', Qt::SkipEmptyParts);
      ASSERT_GE(columns.size(), 9);
      EXPECT_EQ(columns[3], QStringLiteral("64"));
      EXPECT_EQ(columns[4], QStringLiteral("48"));
      EXPECT_NE(columns[8], QStringLiteral("jpeg")) << images[2].toStdString();
      EXPECT_NE(columns[8], QStringLiteral("jpx")) << images[2].toStdString();
    }
}

TEST(ImageExport, TheSvgHoldsOneImageMarkedSharp) {
  const FigureFile svg = ExportFigure(Phantom(), ScoreImage(), PictureFormat::Svg,
                                      PictureSize{85, kDefaultDpi}, "Image");
  QXmlStreamReader xml(svg.bytes);
  int images = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
      continue;
    ++images;
    EXPECT_EQ(xml.attributes().value("style"), QLatin1String("image-rendering:pixelated"));
    EXPECT_EQ(xml.attributes().value("image-rendering"), QLatin1String("optimizeSpeed"));
    // The embedded picture is the data's own 64 x 48.
    const QString href = xml.attributes().value("xlink:href").toString();
    const int comma = href.indexOf(QLatin1Char(','));
    ASSERT_GT(comma, 0);
    QImage embedded;
    ASSERT_TRUE(embedded.loadFromData(QByteArray::fromBase64(href.mid(comma + 1).toLatin1())));
    EXPECT_EQ(embedded.size(), QSize(64, 48));
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(images, 1);
}

TEST(ImageExport, ThePngAt300DpiHasItsSizeAndEachDataPixelIsAnExactBlock) {
  const struct {
    const PcaResult* result;
    double aspect;  // a y pixel's length over an x pixel's
  } phantoms[] = {{&Phantom(), 1.5}, {&WidePhantom(), 0.5}};
  for (const auto& phantom : phantoms) {
    SCOPED_TRACE(phantom.aspect);
    FigurePlot plot{FigureStyle(4.0)};
    DrawFigure(plot, *phantom.result, ScoreImage());
    QImage cells;
    for (int i = 0; i < plot.itemCount(); ++i)
      if (auto* item = dynamic_cast<ImageItem*>(plot.item(i))) cells = item->image();
    ASSERT_EQ(cells.size(), QSize(64, 48));

    for (double widthMm : {85.0, 180.0}) {
      SCOPED_TRACE(widthMm);
      const FigureFile png = ExportFigure(*phantom.result, ScoreImage(), PictureFormat::Png,
                                          PictureSize{widthMm, 300}, "Image");
      QImage picture;
      ASSERT_TRUE(picture.loadFromData(png.bytes, "PNG"));
      EXPECT_EQ(picture.width(), qRound(widthMm / 25.4 * 300));
      EXPECT_EQ(picture.height(), qRound(png.sizeMm.height() / 25.4 * 300));
      picture = picture.convertToFormat(QImage::Format_RGB32);
      if (qEnvironmentVariableIsSet("DEBUG_PNG"))
        picture.save(QStringLiteral("/tmp/img/debug%1.png").arg(widthMm));
      // Every row and column of cells stands somewhere in the picture as exact
      // blocks of one size, the same across as down.
      std::vector<int> blocks;
      for (int row : {0, 11, 24, 47}) {
        std::vector<QRgb> want(64);
        for (int c = 0; c < 64; ++c)
          want[static_cast<std::size_t>(c)] = cells.pixel(c, row);
        int block = 0;
        for (int y = 0; y < picture.height() && block == 0; ++y) {
          std::vector<QRgb> line(static_cast<std::size_t>(picture.width()));
          for (int x = 0; x < picture.width(); ++x)
            line[static_cast<std::size_t>(x)] = picture.pixel(x, y);
          block = BlockOf(want, line);
        }
        EXPECT_GT(block, 1) << "row " << row;
        blocks.push_back(block);
      }
      // Not the columns under the scale bar, on the image's right.
      for (int column : {0, 30, 45}) {
        std::vector<QRgb> want(48);
        for (int r = 0; r < 48; ++r)
          want[static_cast<std::size_t>(r)] = cells.pixel(column, r);
        int block = 0;
        for (int x = 0; x < picture.width() && block == 0; ++x) {
          std::vector<QRgb> line(static_cast<std::size_t>(picture.height()));
          for (int y = 0; y < picture.height(); ++y)
            line[static_cast<std::size_t>(y)] = picture.pixel(x, y);
          block = BlockOf(want, line);
        }
        EXPECT_GT(block, 1) << "column " << column;
        blocks.push_back(block);
      }
      // One block size across and one down, in the ratio of the pixels' sizes
      // to within the one device pixel whole blocks cost.
      EXPECT_EQ(std::count(blocks.begin(), blocks.begin() + 4, blocks[0]), 4);
      EXPECT_EQ(std::count(blocks.begin() + 4, blocks.end(), blocks[4]), 3);
      EXPECT_NEAR(static_cast<double>(blocks[4]) / blocks[0], phantom.aspect,
                  1.0 / std::min(blocks[0], blocks[4]));
    }
  }
}

}  // namespace vantor
