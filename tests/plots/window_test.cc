// The window as a user meets it: tabs, choices, the table and the exports.
#include "ui/plots/PlotsWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "analysis/compute/compute_pca.h"
#include "sample_result.h"
#include "ui/plots/chart_labels.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

class PlotsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.setSaveFileChooser([this](QWidget*, const QString& caption, const QString& filter) {
      captions << caption;
      filters << filter;
      return answer;
    });
  }

  template <typename T>
  T* child(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Clicks an export button with `path` as the answer of the save dialog.
  void exportTo(const char* button, const QString& path) {
    answer = path;
    child<QPushButton>(button)->click();
  }

  static QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // The cells of a tab-separated text, CR LF line ends.
  static std::vector<QList<QByteArray>> Cells(const QByteArray& text) {
    std::vector<QList<QByteArray>> rows;
    EXPECT_TRUE(text.endsWith("\r\n"));
    for (const QByteArray& line : text.split('\n')) {
      if (line.isEmpty()) continue;
      EXPECT_TRUE(line.endsWith('\r'));
      rows.push_back(line.chopped(1).split('\t'));
    }
    return rows;
  }

  static double Number(const QByteArray& cell) {
    char* end = nullptr;
    const double v = std::strtod(cell.constData(), &end);
    EXPECT_EQ(*end, '\0') << cell.constData();
    return v;
  }

  QTemporaryDir dir;
  PlotsWindow window;
  QString answer;
  QStringList captions, filters;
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
  for (const PcaResult& empty : {PcaResult{}, noSamples}) {
    window.setResult(empty);
    for (int i = 0; i < tabs->count(); ++i) {
      auto* page = static_cast<PlotPage*>(tabs->widget(i));
      EXPECT_FALSE(page->plotShown()) << i;
      auto* label = qobject_cast<QLabel*>(page->currentWidget());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), QString::fromLatin1(kNothingToPlot));
    }
    EXPECT_FALSE(child<QPushButton>("exportPng")->isEnabled());
  }
  window.setResult(SampleResult());
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(static_cast<PlotPage*>(tabs->widget(i))->plotShown());
  EXPECT_TRUE(child<QPushButton>("exportPng")->isEnabled());
}

TEST_F(PlotsWindowTest, ScoresChoicesDefaultToF1F2AndRedraw) {
  window.setResult(SampleResult());
  auto* x = child<QComboBox>("xFactor");
  auto* y = child<QComboBox>("yFactor");
  auto* colour = child<QComboBox>("colourBy");
  auto* view = child<QChartView>("scoresChart");
  EXPECT_EQ(x->currentText(), QStringLiteral("F1"));
  EXPECT_EQ(y->currentText(), QStringLiteral("F2"));
  EXPECT_EQ(view->chart()->series().size(), 1);
  colour->setCurrentText(QStringLiteral("Ion"));
  EXPECT_EQ(view->chart()->series().size(), 2);
  y->setCurrentIndex(2);
  auto* vertical = view->chart()->axes(Qt::Vertical)[0];
  EXPECT_EQ(vertical->titleText(), QStringLiteral("F3 (25.0 %)"));
  child<QCheckBox>("labelBySample")->setChecked(true);
  ASSERT_NE(view->chart()->findChild<ChartLabels*>(), nullptr);
  EXPECT_EQ(view->chart()->findChild<ChartLabels*>()->count(), 4);

  // A one-factor result leaves one choice of axis.
  window.setResult(OneVariableResult());
  EXPECT_EQ(x->count(), 1);
  EXPECT_FALSE(y->isEnabled());
  EXPECT_EQ(view->chart()->axes(Qt::Vertical)[0]->titleText(), QStringLiteral("Sample number"));
}

// The grouping lists the result's further descriptor columns by their headings;
// a new result keeps a heading it still has and otherwise starts at None.
TEST_F(PlotsWindowTest, ScoresGroupByAnyNamedDescriptorColumn) {
  PcaResult r = SampleResult();
  r.DescriptorColumns.push_back({"Date", {"", "May", "June", "May", "May"}});
  r.DescriptorColumns.push_back({"Operator", {"", "ab", "ab", "ab", "cd"}});
  window.setResult(r);
  auto* colour = child<QComboBox>("colourBy");
  auto* view = child<QChartView>("scoresChart");
  QStringList captions;
  for (int i = 0; i < colour->count(); ++i)
    captions << colour->itemText(i);
  EXPECT_EQ(captions,
            (QStringList{"None", "Ion", "Sample", "Comment", "File name", "Date", "Operator"}));
  colour->setCurrentText(QStringLiteral("Date"));
  QStringList groups;
  for (QAbstractSeries* series : view->chart()->series())
    groups << series->name();
  EXPECT_EQ(groups, (QStringList{"May", "June"}));
  auto* may = qobject_cast<QScatterSeries*>(view->chart()->series()[0]);
  ASSERT_NE(may, nullptr);
  EXPECT_EQ(may->count(), 3);
  // Each point's tip names its further descriptors too.
  const QStringList tips = may->property(kPointTipsProperty).toStringList();
  ASSERT_EQ(tips.size(), 3);
  EXPECT_TRUE(tips[2].contains(QStringLiteral("Date: May\nOperator: cd\n")))
      << tips[2].toStdString();

  std::swap(r.DescriptorColumns[0], r.DescriptorColumns[1]);
  window.setResult(r);
  EXPECT_EQ(colour->currentText(), QStringLiteral("Date"));
  EXPECT_EQ(view->chart()->series().size(), 2);
  window.setResult(SampleResult());
  EXPECT_EQ(colour->count(), 5);
  EXPECT_EQ(colour->currentText(), QStringLiteral("None"));
  EXPECT_EQ(view->chart()->series().size(), 1);
}

TEST_F(PlotsWindowTest, LoadingsTableFollowsTheFactorAndSortsNumerically) {
  window.setResult(SampleResult());
  auto* table = child<QTableView>("loadingsTable");
  auto* factor = child<QComboBox>("loadingsFactor");
  EXPECT_EQ(child<QSpinBox>("labelCount")->value(), 3);  // 10 capped at the 3 variables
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
}

TEST_F(PlotsWindowTest, PictureExportsAreValidAndGetTheirExtension) {
  const PcaResult r = SampleResult();
  window.setResult(r);
  window.resize(900, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* tabs = child<QTabWidget>("plotTabs");
  struct Case {
    int tab;
    const char* view;
  } cases[] = {{0, "screeChart"}, {1, "scoresChart"}, {2, "loadingsChart"}};
  for (const Case& c : cases) {
    tabs->setCurrentIndex(c.tab);
    const QString base = dir.filePath(QStringLiteral("plot%1").arg(c.tab));
    exportTo("exportPng", base);  // no extension typed: ".png" is added
    const QImage image(base + ".png");
    ASSERT_FALSE(image.isNull()) << c.view;
    // 85 mm by 63.75 mm at 300 dpi, the defaults.
    EXPECT_EQ(image.size(), QSize(1004, 753)) << c.view;
    exportTo("exportSvg", base + ".picture.svg");
    EXPECT_TRUE(QSvgRenderer(base + ".picture.svg").isValid());
    EXPECT_FALSE(QFile::exists(base + ".picture.svg.svg"));
  }
  EXPECT_EQ(captions.last(), QStringLiteral("Save plot as SVG"));
  EXPECT_EQ(filters.last(), QStringLiteral("SVG image (*.svg)"));
  // A cancelled dialog writes nothing.
  exportTo("exportPng", QString());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 6);
}

TEST_F(PlotsWindowTest, TableExportsReadBackToTheValues) {
  PcaResult r = SampleResult();
  r.Scores[2][3] = 1.0 / 3.0;  // needs all 17 digits
  r.Samples[2] = "caf\xE9";    // names go out byte for byte
  window.setResult(r);

  exportTo("exportScores", dir.filePath("scores"));
  auto rows = Cells(Read(dir.filePath("scores.txt")));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (QList<QByteArray>{"Filename", "Ion", "Sample", "Comment", "F1", "F2", "F3"}));
  for (int j = 1; j <= 4; ++j) {
    ASSERT_EQ(rows[j].size(), 7);
    EXPECT_EQ(rows[j][0].toStdString(), r.FileNames[j]);
    EXPECT_EQ(rows[j][1].toStdString(), r.Ions[j]);
    EXPECT_EQ(rows[j][2].toStdString(), r.Samples[j]);
    EXPECT_EQ(rows[j][3].toStdString(), r.Comments[j]);
    for (int f = 1; f <= 3; ++f)
      EXPECT_EQ(Number(rows[j][3 + f]), r.Scores[f][j]);
  }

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
  const double percent[] = {0, 50, 25, 25}, cumulative[] = {0, 50, 75, 100};
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(rows[f][0].toStdString(), r.FactorNames[f]);
    EXPECT_EQ(Number(rows[f][1]), r.Eigenvalues[f]);
    EXPECT_EQ(Number(rows[f][2]), percent[f]);
    EXPECT_EQ(Number(rows[f][3]), cumulative[f]);
  }
}

}  // namespace vantor

namespace vantor {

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
    auto* flip = window.findChild<QAction*>(QStringLiteral("flipF%1").arg(kept));
    ASSERT_NE(flip, nullptr);
    flip->trigger();
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("flipF%1").arg(kept + 1)), nullptr);
  }
}

}  // namespace vantor
