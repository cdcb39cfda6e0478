// The window as a user meets it: tabs, choices, the table and the exports.
#include "ui/plots/PlotsWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "analysis/compute/compute_pca.h"
#include "figure_probe.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

class PlotsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // Finds a widget by type and object name, so renaming one in the window breaks these tests.
  // EXPECT is used because googletest's ASSERT macros need a function returning void.
  template <typename T>
  T* child(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  PlotPage* page(int tab) {
    return static_cast<PlotPage*>(child<QTabWidget>("plotTabs")->widget(tab));
  }

  // The figure of a tab laid out as on a screen of 800 x 500 pixels, shown or not.
  FigureView* laidOut(const char* view) {
    FigureView* figure = child<FigureView>(view);
    figure->layOutAt(QSize(800, 500));
    return figure;
  }

  // Clicks an export button with `path` as the answer of the save dialog.
  void exportTo(const char* button, const QString& path) {
    // Must come before the click, which runs the export before it returns.
    answer = path;
    child<QPushButton>(button)->click();
  }

  // A file that cannot be opened reads as empty bytes, which then fail the line-end check in
  // Cells.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The cells of a tab-separated text, CR LF line ends.
  static std::vector<QList<QByteArray>> Cells(const QByteArray& text) {
    std::vector<QList<QByteArray>> rows;
    EXPECT_TRUE(text.endsWith("\r\n"));
    // The final line end leaves an empty last piece, which is skipped: "a\tb\r\n" splits into
    // "a\tb\r" and "", giving one row of two cells.
    for (const QByteArray& line : text.split('\n')) {
      if (line.isEmpty()) continue;
      EXPECT_TRUE(line.endsWith('\r'));
      // Splitting keeps empty cells, so sample 4's empty comment still takes its column and the
      // factor scores do not shift left.
      rows.push_back(line.chopped(1).split('\t'));
    }
    return rows;
  }

  static double Number(const QByteArray& cell) {
    char* end = nullptr;
    const double v = std::strtod(cell.constData(), &end);
    // The number must fill the whole cell: "12x" would stop at the x and fail.
    EXPECT_EQ(*end, '\0') << cell.constData();
    return v;
  }

  QTemporaryDir dir;
  QString answer;
  QStringList captions, filters;
  PlotsServices Services() {
    PlotsServices services = DefaultPlotsServices();
    services.saveFile = [this](QWidget*, const QString& caption, const QString& filter,
                               const QString&) {
      captions << caption;
      filters << filter;
      return answer;
    };
    return services;
  }
  PlotsWindow window{Services()};
};

}  // namespace

TEST_F(PlotsWindowTest, EveryTabSaysNothingToPlotWithoutSamplesOrVariables) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Plots"));
  EXPECT_TRUE(window.isWindow());
  auto* tabs = child<QTabWidget>("plotTabs");
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Scree"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Scores"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Loadings"));
  EXPECT_EQ(tabs->tabText(3), QStringLiteral("Influence"));
  EXPECT_EQ(tabs->tabText(4), QStringLiteral("Biplot"));

  PcaResult noSamples = SampleResult();
  noSamples.NumSamples = 0;
  PcaResult noVariables = MethodSampleResult();
  noVariables.NumVars = 0;
  for (const PcaResult& empty : {PcaResult{}, noSamples, noVariables}) {
    window.setResult(empty);
    for (int i = 0; i < tabs->count(); ++i) {
      EXPECT_FALSE(page(i)->plotShown()) << i;
      auto* label = qobject_cast<QLabel*>(page(i)->currentWidget());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString::fromLatin1(kNothingToPlot)) << i;
      EXPECT_EQ(page(i)->message(), QString::fromLatin1(kNothingToPlot)) << i;
    }
    for (const char* button : {"exportPng", "exportSvg", "exportPdf", "exportScores"})
      EXPECT_FALSE(child<QPushButton>(button)->isEnabled()) << button;
  }
  // A result of a method run has something on every tab; a hand-made one has
  // no T² and Q, so its influence tab says why instead.
  window.setResult(MethodSampleResult());
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_TRUE(page(i)->plotShown()) << i;
  window.setResult(SampleResult());
  for (int i : {0, 1, 2, 4})
    EXPECT_TRUE(page(i)->plotShown()) << i;
  EXPECT_FALSE(page(3)->plotShown());
  EXPECT_TRUE(child<QPushButton>("exportPng")->isEnabled());
}

TEST_F(PlotsWindowTest, ScoresChoicesDefaultToF1F2AndRedraw) {
  const PcaResult r = SampleResult();
  window.setResult(r);
  auto* x = child<QComboBox>("xFactor");
  auto* y = child<QComboBox>("yFactor");
  auto* colour = child<QComboBox>("colourBy");
  FigureView* view = laidOut("scoresChart");
  EXPECT_EQ(x->currentText(), QStringLiteral("F1"));
  EXPECT_EQ(y->currentText(), QStringLiteral("F2"));
  EXPECT_EQ(page(1)->choice().xFactor, 1);
  EXPECT_EQ(page(1)->choice().yFactor, 2);
  std::vector<probe::PlotPoint> points = probe::PlanePoints(*view);
  for (int j = 1; j <= r.NumSamples; ++j)
    EXPECT_EQ(probe::CountAt(points, r.Scores[1][j], r.Scores[2][j]), 1) << j;

  // Grouped by ion: "+" holds samples 1, 2 and 4, "-" sample 3.
  colour->setCurrentText(QStringLiteral("Ion"));
  const QStringList legend = probe::LegendTexts(*view);
  ASSERT_TRUE(legend.contains(QStringLiteral("+"))) << legend.join('|').toStdString();
  ASSERT_TRUE(legend.contains(QStringLiteral("-"))) << legend.join('|').toStdString();
  EXPECT_EQ(probe::PointsOf(*view, probe::LegendPlottable(*view, QStringLiteral("+"))).size(), 3u);
  const std::vector<QPointF> minus =
      probe::PointsOf(*view, probe::LegendPlottable(*view, QStringLiteral("-")));
  ASSERT_EQ(minus.size(), 1u);
  EXPECT_EQ(minus[0], QPointF(r.Scores[1][3], r.Scores[2][3]));
  EXPECT_TRUE(probe::AnyTextContains(*view, QStringLiteral("Ion")));  // the legend's title

  y->setCurrentIndex(2);
  EXPECT_EQ(view->yAxis->label(), FactorAxisTitle(r, 3));
  points = probe::PlanePoints(*view);
  for (int j = 1; j <= r.NumSamples; ++j)
    EXPECT_EQ(probe::CountAt(points, r.Scores[1][j], r.Scores[3][j]), 1) << j;
  EXPECT_TRUE(view->labelBoxes().empty());
  child<QCheckBox>("labelBySample")->setChecked(true);
  view->layOutAt(QSize(800, 500));
  EXPECT_EQ(view->labelBoxes().size(), 4u);  // room for every one

  // A one-factor result leaves one choice of axis.
  window.setResult(OneVariableResult());
  EXPECT_EQ(x->count(), 1);
  EXPECT_FALSE(y->isEnabled());
  EXPECT_TRUE(page(1)->plotShown());
  EXPECT_EQ(view->xAxis->label(), FactorAxisTitle(OneVariableResult(), 1));
  EXPECT_FALSE(view->yAxis->label().startsWith(QStringLiteral("F")))
      << view->yAxis->label().toStdString();
}

// The grouping lists the result's further descriptor columns by their headings;
// a new result keeps a heading it still has and otherwise starts at None.
TEST_F(PlotsWindowTest, ScoresGroupByAnyNamedDescriptorColumn) {
  PcaResult r = SampleResult();
  r.DescriptorColumns.push_back({"Date", {"", "May", "June", "May", "May"}});
  r.DescriptorColumns.push_back({"Operator", {"", "ab", "ab", "ab", "cd"}});
  window.setResult(r);
  auto* colour = child<QComboBox>("colourBy");
  FigureView* view = laidOut("scoresChart");
  QStringList offered;
  for (int i = 0; i < colour->count(); ++i)
    offered << colour->itemText(i);
  EXPECT_EQ(offered,
            (QStringList{"None", "Ion", "Sample", "Comment", "File name", "Date", "Operator"}));
  colour->setCurrentText(QStringLiteral("Date"));
  EXPECT_EQ(page(1)->choice().colourBy, ColumnDescriptor(0));
  const QStringList legend = probe::LegendTexts(*view);
  EXPECT_EQ(legend.filter(QRegularExpression(QStringLiteral("^(May|June)$"))),
            (QStringList{"May", "June"}));
  const std::vector<QPointF> may =
      probe::PointsOf(*view, probe::LegendPlottable(*view, QStringLiteral("May")));
  ASSERT_EQ(may.size(), 3u);
  // The legend is titled by the grouping's heading.
  EXPECT_TRUE(probe::FigureTexts(*view).contains(QStringLiteral("Date")));
  // Hovering a sample names its further descriptors too, with their headings.
  view->layOutAt(QSize(800, 500));
  const QString tip =
      view->toolTipAt(probe::PixelOf(*view, r.Scores[1][4], r.Scores[2][4]).toPoint());
  EXPECT_TRUE(tip.contains(QStringLiteral("s4"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("Date")) && tip.contains(QStringLiteral("May")))
      << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("Operator")) && tip.contains(QStringLiteral("cd")))
      << tip.toStdString();

  std::swap(r.DescriptorColumns[0], r.DescriptorColumns[1]);
  window.setResult(r);
  EXPECT_EQ(colour->currentText(), QStringLiteral("Date"));
  EXPECT_EQ(page(1)->choice().colourBy, ColumnDescriptor(1));
  EXPECT_NE(probe::LegendPlottable(*view, QStringLiteral("June")), nullptr);
  window.setResult(SampleResult());
  EXPECT_EQ(colour->count(), 5);
  EXPECT_EQ(colour->currentText(), QStringLiteral("None"));
  EXPECT_EQ(probe::LegendPlottable(*view, QStringLiteral("June")), nullptr);
  EXPECT_FALSE(probe::FigureTexts(*view).contains(QStringLiteral("Date")));
}

TEST_F(PlotsWindowTest, LoadingsTableFollowsTheFactorAndSortsNumerically) {
  window.setResult(SampleResult());
  auto* table = child<QTableView>("loadingsTable");
  auto* factor = child<QComboBox>("loadingsFactor");
  EXPECT_EQ(child<QSpinBox>("labelCount")->value(), 3);  // 10 capped at the 3 variables
  EXPECT_EQ(page(2)->choice().labelCount, 3);
  QAbstractItemModel* model = table->model();
  ASSERT_EQ(model->rowCount(), 3);
  ASSERT_EQ(model->columnCount(), 3);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Loading × SD"));
  auto column = [model](int c) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
      texts << model->index(r, c).data().toString();
    return texts;
  };
  EXPECT_EQ(column(0), (QStringList{"H", "Na", QString::fromUtf8("C\u2082H\u2085")}));
  EXPECT_EQ(column(2), (QStringList{"12", "3", "0"}));
  // As text "12" would stand before "3"; as numbers it follows it.
  table->sortByColumn(2, Qt::AscendingOrder);
  EXPECT_EQ(column(2), (QStringList{"0", "3", "12"}));
  table->sortByColumn(1, Qt::DescendingOrder);
  EXPECT_EQ(column(1), (QStringList{"0.8", "0.6", "0"}));
  factor->setCurrentIndex(1);
  EXPECT_EQ(column(1), (QStringList{"0.6", "0", "-0.8"}));   // sorted still, F2 now
  EXPECT_EQ(model->headerData(2, Qt::Vertical).toInt(), 2);  // file position of Na
  EXPECT_EQ(page(2)->choice().factor, 2);
}

TEST_F(PlotsWindowTest, PictureExportsAreValidAndGetTheirExtension) {
  window.setResult(MethodSampleResult());
  window.resize(900, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = child<QTabWidget>("plotTabs");
  auto* width = child<QComboBox>("exportWidth");
  auto* dpi = child<QSpinBox>("exportDpi");
  const struct {
    int widthIndex, dpi, pixelsWide;
  } sizes[] = {{0, 300, 1004}, {1, 300, 2126}, {0, 600, 2008}};  // 85 mm = 3.346 in
  int written = 0;
  for (const auto& size : sizes) {
    width->setCurrentIndex(size.widthIndex);
    dpi->setValue(size.dpi);
    for (int tab = 0; tab < tabs->count(); ++tab) {
      SCOPED_TRACE(testing::Message() << "tab " << tab << ", " << size.pixelsWide << " px");
      tabs->setCurrentIndex(tab);
      const QString base = dir.filePath(QStringLiteral("plot%1-%2").arg(tab).arg(written));
      exportTo("exportPng", base);  // no extension typed: ".png" is added
      const QImage image(base + ".png");
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.width(), size.pixelsWide);
      // The plot takes three quarters of the width; the legend and notes add to it.
      EXPECT_GE(image.height(), qRound(size.pixelsWide * 0.75) - 1);
      EXPECT_EQ(image.dotsPerMeterX(), qRound(size.dpi / 0.0254));
      exportTo("exportSvg", base + ".picture.svg");
      EXPECT_TRUE(QSvgRenderer(base + ".picture.svg").isValid());
      EXPECT_FALSE(QFile::exists(base + ".picture.svg.svg"));
      exportTo("exportPdf", base + ".pdf");
      EXPECT_TRUE(Read(base + ".pdf").startsWith("%PDF"));
      written += 3;
    }
  }
  EXPECT_EQ(captions.last(), QStringLiteral("Save plot as PDF"));
  EXPECT_EQ(filters.last(), QStringLiteral("PDF document (*.pdf)"));
  // A cancelled dialog writes nothing.
  exportTo("exportPng", QString());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), written);
}

TEST_F(PlotsWindowTest, TableExportsReadBackToTheValues) {
  PcaResult r = SampleResult();
  r.Scores[2][3] = 1.0 / 3.0;  // needs all 17 digits
  // A lone E9 byte is not valid UTF-8, so a detour through a decoded string would change it.
  r.Samples[2] = "caf\xE9";    // names go out byte for byte
  window.setResult(r);

  exportTo("exportScores", dir.filePath("scores"));
  // The path was given without an extension, so ".txt" is added; the loadings below keep the
  // ".tsv" they were given.
  auto rows = Cells(Read(dir.filePath("scores.txt")));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (QList<QByteArray>{"Filename", "Ion", "Sample", "Comment", "F1", "F2", "F3"}));
  // Row 0 holds the headings, so row j is sample j. Four descriptor columns come first, which puts
  // factor f in column 3 + f.
  for (int j = 1; j <= 4; ++j) {
    ASSERT_EQ(rows[j].size(), 7);
    EXPECT_EQ(rows[j][0].toStdString(), r.FileNames[j]);
    EXPECT_EQ(rows[j][1].toStdString(), r.Ions[j]);
    EXPECT_EQ(rows[j][2].toStdString(), r.Samples[j]);
    EXPECT_EQ(rows[j][3].toStdString(), r.Comments[j]);
    for (int f = 1; f <= 3; ++f)
      EXPECT_EQ(Number(rows[j][3 + f]), r.Scores[f][j]);
  }

  // The export follows the factor chosen in the window: index 1 is F2, so the headings and both
  // value columns must be F2's.
  child<QComboBox>("loadingsFactor")->setCurrentIndex(1);
  exportTo("exportLoadings", dir.filePath("loadings.tsv"));
  rows = Cells(Read(dir.filePath("loadings.tsv")));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (QList<QByteArray>{"Variable", "F2 loading", "F2 loading*SD"}));
  for (int v = 1; v <= 3; ++v) {
    EXPECT_EQ(rows[v][0].toStdString(), r.VarNames[v]);
    EXPECT_EQ(Number(rows[v][1]), r.Eigenvectors[2][v]);
    EXPECT_EQ(Number(rows[v][2]), r.EigenvectorsSD[2][v]);
  }

  exportTo("exportEigenvalues", dir.filePath("eigen"));
  rows = Cells(Read(dir.filePath("eigen.txt")));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (QList<QByteArray>{"Factor", "Eigenvalue", "% of variance", "Cumulative %"}));
  // Index 0 is padding, so f can index these arrays, the rows and the result alike. The shares are
  // exact in binary, so they are compared without a tolerance.
  const double percent[] = {0, 50, 25, 25}, cumulative[] = {0, 50, 75, 100};
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(rows[f][0].toStdString(), r.FactorNames[f]);
    EXPECT_EQ(Number(rows[f][1]), r.Eigenvalues[f]);
    EXPECT_EQ(Number(rows[f][2]), percent[f]);
    EXPECT_EQ(Number(rows[f][3]), cumulative[f]);
  }
}

// A wide method run (8 samples x 30 variables) keeps 8 factors, and with
// --components 3 only three: every factor list offers those alone, so no
// choice reaches a row of scores or loadings the result does not hold, and
// flipping the last one offered works.
TEST_F(PlotsWindowTest, FactorChoicesOfferTheFactorsTheResultKeeps) {
  DataSet d;
  d.NumSamples = 8;
  d.NumVars = 30;
  SizeMatrix(d.Values, 30, 8);
  SizeStrVector(d.VarNames, 30);
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, 8);
  for (int v = 1; v <= 30; ++v) {
    d.VarNames[v] = "m" + std::to_string(v);
    for (int j = 1; j <= 8; ++j)
      d.Values[v][j] = 10 + ((v * 7 + j * 13) % 11) + (j % 3) * v;
  }
  for (const int components : {0, 3}) {
    SCOPED_TRACE(components);
    PcaOptions options;
    options.Analysis = Method{};
    options.Components = components;
    const PcaResult r = ComputePca(d, options).Result;
    const int kept = components > 0 ? components : 8;
    ASSERT_EQ(r.FactorRows(), kept);
    window.setResult(r);
    for (const char* list : {"xFactor", "yFactor", "loadingsFactor", "biplotX", "biplotY"}) {
      auto* box = child<QComboBox>(list);
      EXPECT_EQ(box->count(), kept) << list;
      box->setCurrentIndex(box->count() - 1);
    }
    // The last factor reaches every figure that takes one.
    for (int tab : {1, 2, 4})
      EXPECT_TRUE(page(tab)->plotShown()) << tab;
    EXPECT_EQ(page(1)->choice().yFactor, kept);
    EXPECT_EQ(page(2)->choice().factor, kept);
    EXPECT_EQ(page(4)->choice().xFactor, kept);
    auto* flip = window.findChild<QAction*>(QStringLiteral("flipF%1").arg(kept));
    ASSERT_NE(flip, nullptr);
    flip->trigger();
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("flipF%1").arg(kept + 1)), nullptr);
    for (int tab : {1, 2, 4})
      EXPECT_TRUE(page(tab)->plotShown()) << tab;
  }
}

}  // namespace vantor
