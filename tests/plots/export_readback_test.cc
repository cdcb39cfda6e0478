// Exported figures read back as a journal's production would: each of the five
// kinds at 85 and 180 mm, of the real ToF-SIMS table and of a generated table
// of 300 variables. The PDF's text (pdftotext) holds every tick label, axis
// title and legend entry of the laid-out figure and nothing shortened, its
// fonts are all embedded (pdffonts), its page is the chosen width (pdfinfo);
// the PNG records its resolution and has the pixels for it; the SVG declares
// its width in mm. Needs poppler's tools; skips without them.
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
#include <memory>
#include <random>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/run/commands.h"
#include "data/readers.h"
#include "figure_probe.h"
#include "tool_output.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/figures/figure_kinds.h"

namespace vantor {

namespace {

enum class Table { TofSims, Wide };

struct ReadBackCase {
  Table table;
  FigureKind kind;
  double widthMm;
};

std::string CaseName(const testing::TestParamInfo<ReadBackCase>& info) {
  static const char* const kKinds[] = {"Scree", "Scores", "Loadings", "Influence", "Biplot"};
  return std::string(info.param.table == Table::TofSims ? "TofSims" : "Wide300") +
         kKinds[static_cast<int>(info.param.kind)] +
         std::to_string(static_cast<int>(info.param.widthMm)) + "mm";
}

// As the command line computes them: --sample-norm total --scaling pareto.
PcaResult Computed(const DataSet& data) {
  QTemporaryDir dir;
  CalculateRequest request;
  request.ReportPath = dir.filePath(QStringLiteral("report.txt")).toStdString();
  Method method;
  method.norm = Method::SampleNorm::Total;
  method.scaling = Method::Scaling::Pareto;
  request.Pca.Analysis = method;
  CalculateOutcome computed = RunCalculate(data, request);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

// The real table in its tabbed form, as the tests keep it: the plain .txt of
// the same spectra holds the same numbers but no descriptors, so it has no
// Comment to group by.
QString TofSimsPath() {
  return qEnvironmentVariable("VANTOR_SOURCE_DIR") +
         QStringLiteral("/tests/data/fixtures/tofsims_rupt_rupd.dat");
}

// 36 spectra of 300 peaks named by formula and mass, in three groups that
// differ in a few peaks, counts scattered as counts are.
DataSet WideTable() {
  std::mt19937 random(300);
  DataSet d;
  d.NumSamples = 36;
  d.NumVars = 300;
  SizeMatrix(d.Values, d.NumVars, d.NumSamples);
  SizeStrVector(d.VarNames, d.NumVars);
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, d.NumSamples);
  for (int v = 1; v <= d.NumVars; ++v) {
    const int carbons = 1 + v / 14, hydrogens = 1 + (v * 5) % 17;
    const double mass = 12.0 * carbons + 1.00783 * hydrogens;
    d.VarNames[v] = "C" + std::to_string(carbons) + "H" + std::to_string(hydrogens) + "+ " +
                    QString::number(mass, 'f', 3).toStdString() + " u";
  }
  const char* const groups[] = {"Ru-Pt", "Ru-Pd", "Ru-Ir alloy, annealed"};
  for (int j = 1; j <= d.NumSamples; ++j) {
    const int g = (j - 1) % 3;
    d.Samples[j] = "spot-" + std::to_string(j);
    d.FileNames[j] = "spot" + std::to_string(j) + ".ita";
    d.Ions[j] = "+";
    d.Comments[j] = groups[g];
    for (int v = 1; v <= d.NumVars; ++v) {
      const double base = 50 + 4000.0 / v + (v % (7 + g) == 0 ? 300 : 0);
      std::poisson_distribution<int> count(base);
      d.Values[v][j] = count(random);
    }
  }
  return d;
}

// Each table computed once for all its cases, with its T² and Q.
struct Computation {
  PcaResult result;
  OutlierReport outliers;
};

const Computation* TableOf(Table table) {
  static std::map<Table, std::unique_ptr<Computation>> done;
  auto found = done.find(table);
  if (found != done.end()) return found->second.get();
  DataSet data;
  if (table == Table::TofSims) {
    if (!QFileInfo::exists(TofSimsPath())) return nullptr;
    data.DataPath = TofSimsPath().toStdString();
    ReadDataFile(data, '.');
  } else {
    data = WideTable();
  }
  auto c = std::make_unique<Computation>();
  c->result = Computed(data);
  c->outliers = ComputeOutliers(c->result, std::nullopt);
  return (done[table] = std::move(c)).get();
}

// What the command line's files show (plot_files.cc): grouped by Comment, the
// groups' ellipses, T² and Q for the rule's components.
FigureChoice ChoiceFor(FigureKind kind, const Computation& c) {
  FigureChoice choice;
  choice.kind = kind;
  choice.colourBy = Descriptor::Comment;
  choice.groupEllipses = true;
  choice.outliers = &c.outliers;
  return choice;
}

}  // namespace

class ExportReadBack : public testing::TestWithParam<ReadBackCase> {};

TEST_P(ExportReadBack, FilesHoldTheWholeFigureAtTheirSize) {
  const ReadBackCase& c = GetParam();
  for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      GTEST_SKIP() << tool << " (poppler-utils) is not installed";
  const Computation* computed = TableOf(c.table);
  if (!computed) GTEST_SKIP() << TofSimsPath().toStdString() << " is not there";
  const PcaResult& r = computed->result;
  const FigureChoice choice = ChoiceFor(c.kind, *computed);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // The figure laid out as the export lays it out: three quarters of the width
  // for the plot, then the rows below it.
  FigurePlot plot{FigureStyle(4.0)};
  DrawFigure(plot, r, choice);
  const int width = static_cast<int>(std::lround(plot.style().mm(c.widthMm)));
  const int plotHeight = static_cast<int>(std::lround(width * kPictureAspect));
  plot.layOutAt(QSize(width, plotHeight));
  plot.layOutAt(QSize(width, plotHeight + plot.rowsHeight()));
  const double heightMm = c.widthMm * (plotHeight + plot.rowsHeight()) / width;
  QStringList wanted = probe::TickLabels(plot);
  ASSERT_FALSE(wanted.isEmpty());
  const QStringList legend = probe::LegendTexts(plot);
  if (c.kind == FigureKind::Scores || c.kind == FigureKind::Biplot) {
    // The groups of the Comment, every one.
    const std::vector<SampleGroup> groups = GroupSamples(r, Descriptor::Comment);
    EXPECT_GE(groups.size(), 2u);
    for (const SampleGroup& g : groups)
      EXPECT_TRUE(legend.contains(g.name)) << g.name.toStdString();
  }
  wanted += legend;
  for (QCPAxis* axis : probe::ShownAxes(plot))
    wanted << axis->label();

  const PictureSize size{c.widthMm, kDefaultDpi};
  const FigureFile pdf = ExportFigure(r, choice, PictureFormat::Pdf, size, QStringLiteral("Plot"));
  EXPECT_DOUBLE_EQ(pdf.sizeMm.width(), c.widthMm);
  EXPECT_NEAR(pdf.sizeMm.height(), heightMm, 0.01);
  // VANTOR_READBACK_PDFS names a folder that keeps the files, for looking at them.
  const QString keep = qEnvironmentVariable("VANTOR_READBACK_PDFS");
  const QString name =
      QString::fromStdString(CaseName(testing::TestParamInfo<ReadBackCase>(c, 0))) +
      QStringLiteral(".pdf");
  const QString path = keep.isEmpty() ? dir.filePath(name) : QDir(keep).filePath(name);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(pdf.bytes), pdf.bytes.size());
  }

  // Every word of every label drawn, as often as the figure draws it.
  const QString text = RunTool(QStringLiteral("pdftotext"), {"-enc", "UTF-8", path, "-"});
  std::map<QString, int> found, needed;
  for (const QString& word : Words(text))
    ++found[word];
  for (const QString& label : wanted)
    for (const QString& word : Words(label))
      ++needed[word];
  QStringList missing;
  for (const auto& [word, count] : needed)
    if (found[word] < count)
      missing << QStringLiteral("\"%1\" (%2 of %3)").arg(word).arg(found[word]).arg(count);
  EXPECT_TRUE(missing.isEmpty()) << "missing " << missing.join(", ").toStdString() << " in:\n"
                                 << text.toStdString();
  EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();

  // Every font embedded: the fifth column from the right is "emb".
  const QStringList fonts =
      RunTool(QStringLiteral("pdffonts"), {path}).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(fonts.size(), 3) << "no font at all";
  for (int i = 2; i < fonts.size(); ++i) {
    const QStringList columns = fonts[i].split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(columns.size(), 7) << fonts[i].toStdString();
    EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << fonts[i].toStdString();
  }

  static const QRegularExpression pageSize(
      QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
  const QRegularExpressionMatch page = pageSize.match(RunTool(QStringLiteral("pdfinfo"), {path}));
  ASSERT_TRUE(page.hasMatch());
  EXPECT_NEAR(page.captured(1).toDouble() * 25.4 / 72, c.widthMm, 0.5);
  EXPECT_NEAR(page.captured(2).toDouble() * 25.4 / 72, heightMm, 0.5);

  const FigureFile png = ExportFigure(r, choice, PictureFormat::Png, size, QStringLiteral("Plot"));
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.bytes, "PNG"));
  EXPECT_EQ(image.dotsPerMeterX(), qRound(kDefaultDpi / 0.0254));
  EXPECT_EQ(image.dotsPerMeterY(), qRound(kDefaultDpi / 0.0254));
  EXPECT_EQ(image.width(), qRound(c.widthMm / 25.4 * kDefaultDpi));
  EXPECT_EQ(image.height(), qRound(heightMm / 25.4 * kDefaultDpi));

  const FigureFile svg = ExportFigure(r, choice, PictureFormat::Svg, size, QStringLiteral("Plot"));
  QXmlStreamReader xml(svg.bytes);
  while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement &&
                           xml.name() == QLatin1String("svg"))) {
  }
  const QString declared = xml.attributes().value("width").toString();
  ASSERT_TRUE(declared.endsWith(QLatin1String("mm"))) << declared.toStdString();
  EXPECT_NEAR(declared.chopped(2).toDouble(), c.widthMm, 0.05);
}

// The printed sizes of what the file shows, measured on the figure as the
// export lays it out (four units to the point): every text at 6 to 9 pt, the
// markers of the samples about 1.5 mm, the grid light.
TEST_P(ExportReadBack, TextsAndMarkersKeepTheirPrintedSizes) {
  const ReadBackCase& c = GetParam();
  const Computation* computed = TableOf(c.table);
  if (!computed) GTEST_SKIP() << TofSimsPath().toStdString() << " is not there";
  FigurePlot plot{FigureStyle(4.0)};
  DrawFigure(plot, computed->result, ChoiceFor(c.kind, *computed));
  const int width = static_cast<int>(std::lround(plot.style().mm(c.widthMm)));
  plot.layOutAt(QSize(width, static_cast<int>(std::lround(width * kPictureAspect))));
  const double unitsPerPoint = plot.style().unitsPerPoint();
  auto points = [&](const QFont& font) { return font.pixelSize() / unitsPerPoint; };
  std::vector<std::pair<QString, QFont>> fonts;
  for (QCPAxis* axis : probe::ShownAxes(plot)) {
    if (axis->tickLabels()) fonts.emplace_back(QStringLiteral("ticks"), axis->tickLabelFont());
    if (!axis->label().isEmpty()) fonts.emplace_back(axis->label(), axis->labelFont());
  }
  for (int i = 0; i < plot.legend->elementCount(); ++i)
    if (auto* item = plot.legend->item(i))
      fonts.emplace_back(QStringLiteral("legend"), item->font());
  for (QCPLayoutElement* element : plot.plotLayout()->elements(true))
    if (auto* text = qobject_cast<QCPTextElement*>(element))
      fonts.emplace_back(text->text(), text->font());
  for (int i = 0; i < plot.itemCount(); ++i)
    if (auto* text = qobject_cast<QCPItemText*>(plot.item(i)))
      fonts.emplace_back(text->text(), text->font());
  ASSERT_GE(fonts.size(), 3u);
  for (const auto& [what, font] : fonts) {
    EXPECT_GE(points(font), 6.0) << what.toStdString();
    EXPECT_LE(points(font), 9.0) << what.toStdString();
  }
  // On the kinds that draw the samples, the series with the most points is
  // the samples'.
  const bool samples = c.kind == FigureKind::Scores || c.kind == FigureKind::Influence ||
                       c.kind == FigureKind::Biplot;
  QCPGraph* most = nullptr;
  for (int i = 0; i < plot.graphCount(); ++i)
    if (!most || plot.graph(i)->dataCount() > most->dataCount()) most = plot.graph(i);
  ASSERT_NE(most, nullptr);
  if (samples) {
    const double mm = most->scatterStyle().size() / plot.style().mm(1);
    EXPECT_NEAR(mm, 1.5, 0.3) << most->name().toStdString();
  }
  for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
    if (!axis->grid()->visible()) continue;
    EXPECT_GE(axis->grid()->pen().color().lightness(), 200);
    EXPECT_LE(axis->grid()->pen().widthF() / unitsPerPoint, 0.5);
  }
}

std::vector<ReadBackCase> AllCases() {
  std::vector<ReadBackCase> cases;
  for (Table table : {Table::TofSims, Table::Wide})
    for (FigureKind kind : {FigureKind::Scree, FigureKind::Scores, FigureKind::Loadings,
                            FigureKind::Influence, FigureKind::Biplot})
      for (double width : {85.0, 180.0})
        cases.push_back({table, kind, width});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndWidth, ExportReadBack, testing::ValuesIn(AllCases()),
                         CaseName);

}  // namespace vantor
