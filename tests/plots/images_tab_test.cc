// The plots window's Images tab on a phantom image (a disc in its background,
// missing pixels): there only for pixels, what hovering a pixel says, the
// row a click shows, regions drawn by a drag (and traced with Shift) that the
// scores group by, a region's mean spectrum and its file, and the regions file
// saved beside the data and loaded back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/regions_file.h"
#include "analysis/output/region_mean_table.h"
#include "analysis/output/result_tables.h"
#include "data/imaging/peak_table.h"
#include "data/imaging/peaks.h"
#include "sample_result.h"
#include "tests/support/imaging_phantom.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/figures/figure_view.h"
#include "ui/plots/images_view.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plots_services.h"

namespace vantor {
namespace {

PcaResult PhantomResult() {
  const PhantomImage phantom(false);
  PeakTableChoices choices;
  choices.peaks = ParsePeaksText("15.0235\n27.023\n41.039\n41.15\n", "peaks.txt", Tolerance{});
  ReadNotes notes;
  const DataSet table = BuildPeakTable(phantom, choices, {}, notes);
  PcaOptions options;
  options.Analysis = Method{};
  PcaComputation computed = ComputePca(table, options);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

// The sample at pixel x, y by its descriptor columns, or 0.
int SampleAt(const PcaResult& r, int x, int y) {
  const TStrVector& xs = r.DescriptorColumns[FindDescriptorColumn(r.DescriptorColumns, "x")].Values;
  const TStrVector& ys = r.DescriptorColumns[FindDescriptorColumn(r.DescriptorColumns, "y")].Values;
  for (int j = 1; j <= r.NumSamples; ++j)
    if (xs[j] == std::to_string(x) && ys[j] == std::to_string(y)) return j;
  return 0;
}

class ImagesTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    result = PhantomResult();
    result.DataPath = dir.filePath("phantom.imzML").toStdString();
    window.resize(1400, 800);
    window.setResult(result);
    window.show();
    tabs = window.findChild<QTabWidget*>(QStringLiteral("plotTabs"));
    // The tab has no meta-object of its own: found by its name.
    images = static_cast<ImagesView*>(window.findChild<QWidget*>(QStringLiteral("imagesView")));
    ASSERT_NE(images, nullptr);
    tabs->setCurrentWidget(images);
    QApplication::processEvents();
    canvas = images->image();
    canvas->replot();
  }

  // The canvas's widget position of the centre of pixel x, y.
  QPoint at(double x, double y) const { return images->pointer()->positionOf(x, y); }
  void send(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), canvas->mapToGlobal(QPointF(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(canvas, &event);
  }
  void drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, modifiers);
    for (std::size_t i = 1; i < path.size(); ++i)
      send(QEvent::MouseMove, path[i], Qt::LeftButton, modifiers);
    send(QEvent::MouseButtonRelease, path.back(), Qt::NoButton, modifiers);
  }
  void click(const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  // The graphs of the scores figure by name, with their point counts.
  std::map<QString, int> scoreGroups() {
    auto* figure = window.findChild<FigureView*>(QStringLiteral("scoresChart"));
    std::map<QString, int> groups;
    for (int g = 0; g < figure->graphCount(); ++g)
      groups[figure->graph(g)->name()] = figure->graph(g)->dataCount();
    return groups;
  }

  QTemporaryDir dir;
  PcaResult result;
  PlotsServices Services() {
    PlotsServices services = DefaultPlotsServices();
    services.saveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      return answer;
    };
    services.openFile = [this](QWidget*, const QString&, const QString&) { return answer; };
    services.message = [this](QWidget*, const QString& message) { messages << message; };
    return services;
  }
  PlotsWindow window{Services()};
  QTabWidget* tabs = nullptr;
  ImagesView* images = nullptr;
  FigureView* canvas = nullptr;
  QString answer;
  QStringList messages;
};

TEST_F(ImagesTabTest, TheTabIsThereOnlyForSamplesWithPixelPositions) {
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(5), QStringLiteral("Images"));
  EXPECT_TRUE(images->plotShown());
  // The image is the grid of the phantom: 7 x 5, pixel 1,1 first.
  ASSERT_TRUE(images->grid().has_value());
  EXPECT_EQ(images->grid()->width, PhantomImage::kWidth);
  EXPECT_EQ(images->grid()->height, PhantomImage::kHeight);
  window.setResult(SampleResult());
  EXPECT_EQ(tabs->count(), 5);
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_NE(tabs->tabText(i), QStringLiteral("Images"));
  window.setResult(result);
  EXPECT_EQ(tabs->count(), 6);
}

// The window's own export path writes the image the tab shows, named as
// --plots names the same kind.
TEST_F(ImagesTabTest, TheImageIsExportedAsTheOtherTabsFiguresAre) {
  images->showImage(ImageShow::Score, 2);
  answer = dir.filePath("exported.png");
  click("exportPng");
  EXPECT_EQ(window.suggestedFileName(), QStringLiteral("phantom-image-F2.png"));
  QImage png(answer);
  ASSERT_FALSE(png.isNull());
  EXPECT_GT(png.width(), 300);
  images->showImage(ImageShow::Q);
  click("exportPng");
  EXPECT_EQ(window.suggestedFileName(), QStringLiteral("phantom-image-Q.png"));
}

TEST_F(ImagesTabTest, HoveringAPixelSaysWhereItIsItsScoresAndItsTSquaredAndQ) {
  const int j = SampleAt(result, 4, 3);
  ASSERT_GT(j, 0);
  const OutlierReport outliers = ComputeOutliers(result, std::nullopt);
  QStringList scores;
  for (int f = 1; f <= 3; ++f)
    scores << QStringLiteral("F%1 %2").arg(f).arg(
        QString::fromStdString(SignificantText(result.Scores[f][j], 4)));
  const QString expected =
      QStringLiteral("x 4, y 3\n") + scores.join(QStringLiteral(", ")) +
      QStringLiteral("\nT\u00B2 %1, Q %2")
          .arg(QString::fromStdString(SignificantText(outliers.Table.t2(j - 1), 4)),
               QString::fromStdString(SignificantText(outliers.Table.q(j - 1), 4)));
  EXPECT_EQ(images->pixelText(4, 3), expected);
  // A missing pixel of the phantom ((x + 2y) % 6 == 0) has no data.
  EXPECT_EQ(SampleAt(result, 4, 1), 0);
  EXPECT_EQ(images->pixelText(4, 1), QStringLiteral("x 4, y 1: no data"));

  // The pointer over the pixel's centre, and near its edge, says the same.
  auto* line = window.findChild<QLabel*>(QStringLiteral("pixelText"));
  for (const QPoint pos : {at(4, 3), at(4.4, 2.6)}) {
    send(QEvent::MouseMove, pos, Qt::NoButton);
    EXPECT_EQ(line->text(),
              QString(expected).replace(QLatin1Char('\n'), QStringLiteral(" \u00B7 ")));
    EXPECT_EQ(canvas->toolTip(), expected);
  }
  // The split image's second panel shows the same pixels.
  images->showImage(ImageShow::Split, 1);
  canvas->replot();
  const std::vector<QCPAxisRect*> panels = canvas->imageRects();
  ASSERT_EQ(panels.size(), 2u);
  const QPoint second(
      static_cast<int>(std::lround(panels[1]->axis(QCPAxis::atBottom)->coordToPixel(4))),
      static_cast<int>(std::lround(panels[1]->axis(QCPAxis::atLeft)->coordToPixel(3))));
  ASSERT_FALSE(panels[0]->rect().contains(second));
  send(QEvent::MouseMove, second, Qt::NoButton);
  EXPECT_EQ(canvas->toolTip(), expected);
}

TEST_F(ImagesTabTest, AClickShowsThatPixelsRowAndAnotherComponentItsLoadings) {
  send(QEvent::MouseButtonPress, at(2, 3), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at(2, 3), Qt::NoButton);
  ASSERT_TRUE(images->shownPixel().has_value());
  EXPECT_EQ(images->shownPixel()->x, 2);
  EXPECT_EQ(images->shownPixel()->y, 3);
  EXPECT_EQ(images->spectrumShown(), QStringLiteral("pixel"));
  const int j = SampleAt(result, 2, 3);
  ASSERT_GT(j, 0);
  FigureView* spectrum = images->spectrum();
  ASSERT_EQ(spectrum->graphCount(), 1);
  QCPGraph* row = spectrum->graph(0);
  ASSERT_EQ(row->dataCount(), result.NumVars);
  for (int v = 1; v <= result.NumVars; ++v)
    EXPECT_EQ(row->data()->at(v - 1)->value, result.Values[v][j]) << v;
  EXPECT_EQ(spectrum->yAxis->label(), QStringLiteral("Pixel 2,3"));

  // Another component: its image and its loadings, the pixel's row gone.
  images->showImage(ImageShow::Score, 2);
  EXPECT_EQ(images->spectrumShown(), QStringLiteral("loadings"));
  EXPECT_FALSE(images->shownPixel().has_value());
  EXPECT_EQ(spectrum->yAxis->label(), QStringLiteral("Loading on F2"));
  const FigureChoice shown = images->choice();
  EXPECT_EQ(shown.kind, FigureKind::ImageScores);
  EXPECT_EQ(shown.factor, 2);
  // A click on a missing pixel shows nothing new.
  send(QEvent::MouseButtonPress, at(4, 1), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at(4, 1), Qt::NoButton);
  EXPECT_EQ(images->spectrumShown(), QStringLiteral("loadings"));
}

TEST_F(ImagesTabTest, ADragMakesARegionOfThePixelsInsideThatTheScoresGroupBy) {
  // From inside pixel 2,2 to inside pixel 5,4: the rectangle of their edges.
  drag({at(2.2, 2.3), at(3.5, 3), at(4.8, 3.9)});
  ASSERT_EQ(images->regions().size(), 1u);
  const Region& drawn = images->regions().front();
  EXPECT_EQ(drawn.name, "Region 1");
  EXPECT_EQ(drawn.shape, RegionShape::Rectangle);
  EXPECT_EQ(drawn.points, (std::vector<RegionPoint>{{1.5, 1.5}, {5.5, 4.5}}));
  const std::shared_ptr<const DescriptorColumn> column = images->regionColumn();
  ASSERT_NE(column, nullptr);
  int inside = 0;
  for (int x = 1; x <= PhantomImage::kWidth; ++x)
    for (int y = 1; y <= PhantomImage::kHeight; ++y) {
      const int j = SampleAt(result, x, y);
      if (j == 0) continue;
      const bool in = x >= 2 && x <= 5 && y >= 2 && y <= 4;
      inside += in;
      EXPECT_EQ(column->Values[j], in ? "Region 1" : "") << x << "," << y;
    }
  EXPECT_GT(inside, 5);

  // The scores tab offers the regions after the result's own descriptors.
  auto* colourBy = window.findChild<QComboBox*>(QStringLiteral("colourBy"));
  ASSERT_EQ(colourBy->itemText(colourBy->count() - 1), QStringLiteral("region"));
  colourBy->setCurrentIndex(colourBy->count() - 1);
  EXPECT_EQ(scoreGroups(),
            (std::map<QString, int>{{QStringLiteral("Region 1"), inside},
                                    {QStringLiteral("(empty)"), result.NumSamples - inside}}));

  // The biplot groups its samples as the scores do.
  auto* biplotBy = window.findChild<QComboBox*>(QStringLiteral("biplotColourBy"));
  EXPECT_EQ(biplotBy->itemText(biplotBy->count() - 1), QStringLiteral("region"));

  // Shift traces an outline: a triangle over the disc's centre; the first
  // region keeps the pixels both hold.
  drag({at(3.5, 0.6), at(6.6, 5.4), at(0.6, 5.4)}, Qt::ShiftModifier);
  ASSERT_EQ(images->regions().size(), 2u);
  EXPECT_EQ(images->regions()[1].name, "Region 2");
  EXPECT_EQ(images->regions()[1].shape, RegionShape::Polygon);
  const std::vector<int> traced =
      RegionMembers(images->regions()[1], PixelCentres(*images->grid(), result.NumSamples));
  int onlyTraced = 0;
  for (int j : traced)
    onlyTraced += images->regionColumn()->Values[j] == "Region 2";
  EXPECT_GT(onlyTraced, 0);
  const std::map<QString, int> groups = scoreGroups();
  EXPECT_EQ(groups.at(QStringLiteral("Region 1")), inside);
  EXPECT_EQ(groups.at(QStringLiteral("Region 2")), onlyTraced);

  // Renamed in place: the grouping follows.
  auto* name = window.findChild<QLineEdit*>(QStringLiteral("regionName"));
  auto* list = window.findChild<QComboBox*>(QStringLiteral("regionList"));
  list->setCurrentIndex(0);
  name->setText(QStringLiteral("centre"));
  emit name->editingFinished();
  EXPECT_EQ(images->regions()[0].name, "centre");
  EXPECT_EQ(scoreGroups().count(QStringLiteral("centre")), 1u);
  // A name another region has is refused and the old one kept.
  name->setText(QStringLiteral("Region 2"));
  emit name->editingFinished();
  EXPECT_EQ(images->regions()[0].name, "centre");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0],
            QStringLiteral("The region keeps its name \"centre\": another region has it"));
  EXPECT_EQ(name->text(), QStringLiteral("centre"));
}

// A new calculation of the same data keeps the regions; another data file's
// image starts without, and the scores no longer offer them.
TEST_F(ImagesTabTest, RegionsStayWithTheImageTheyWereDrawnOn) {
  drag({at(1, 1), at(3, 2)});
  ASSERT_EQ(images->regions().size(), 1u);
  const std::vector<std::string> before = images->regionColumn()->Values;
  window.setResult(result);
  ASSERT_EQ(images->regions().size(), 1u);
  EXPECT_EQ(images->regionColumn()->Values, before);
  auto* colourBy = window.findChild<QComboBox*>(QStringLiteral("colourBy"));
  EXPECT_NE(colourBy->findText(QStringLiteral("region")), -1);
  PcaResult other = result;
  other.DataPath = dir.filePath("other.imzML").toStdString();
  window.setResult(other);
  EXPECT_TRUE(images->regions().empty());
  EXPECT_EQ(images->regionColumn(), nullptr);
  EXPECT_EQ(colourBy->findText(QStringLiteral("region")), -1);
}

TEST_F(ImagesTabTest, ARegionsMeanSpectrumIsShownAndSavedBesideTheData) {
  drag({at(1, 1), at(3, 2)});
  ASSERT_EQ(images->regions().size(), 1u);
  click("regionMean");
  EXPECT_EQ(images->spectrumShown(), QStringLiteral("mean"));
  const std::vector<int> members =
      RegionMembers(images->regions()[0], PixelCentres(*images->grid(), result.NumSamples));
  ASSERT_FALSE(members.empty());
  QCPGraph* mean = images->spectrum()->graph(0);
  ASSERT_EQ(mean->dataCount(), result.NumVars);
  for (int v = 1; v <= result.NumVars; ++v) {
    double sum = 0;
    for (int j : members)
      sum += result.Values[v][j];
    EXPECT_DOUBLE_EQ(mean->data()->at(v - 1)->value, sum / members.size()) << v;
  }
  answer = dir.filePath("mean.tsv");
  click("saveRegionMean");
  EXPECT_EQ(window.suggestedFileName(), dir.filePath("phantom-Region 1-mean.tsv"));
  QFile file(answer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(),
            RegionMeanTable(result, RegionMeanSpectrum(result, members, "Region 1")));
}

TEST_F(ImagesTabTest, RegionsAreSavedBesideTheDataAndLoadedBack) {
  drag({at(1, 1), at(3, 2)});
  drag({at(2, 2), at(6, 2), at(6, 4), at(2, 4)}, Qt::ShiftModifier);
  const std::vector<Region> drawn = images->regions();
  ASSERT_EQ(drawn.size(), 2u);
  answer = dir.filePath("phantom.regions.json");
  click("saveRegions");
  EXPECT_EQ(window.suggestedFileName(), answer);
  EXPECT_EQ(LoadRegions(answer.toStdString()), drawn);

  images->setRegions({});
  auto* colourBy = window.findChild<QComboBox*>(QStringLiteral("colourBy"));
  EXPECT_EQ(colourBy->findText(QStringLiteral("region")), -1);
  click("loadRegions");
  EXPECT_EQ(images->regions(), drawn);
  EXPECT_NE(colourBy->findText(QStringLiteral("region")), -1);

  // Never over the data file, and a broken file is refused with its message.
  answer = QString::fromStdString(result.DataPath);
  QFile data(answer);
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.write("spectra");
  data.close();
  click("saveRegions");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("data file"))) << messages[0].toStdString();
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_EQ(data.readAll(), QByteArray("spectra"));
  data.close();
  QFile broken(dir.filePath("broken.json"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("{\"format\": \"vantor-regions\", \"version\": 1}");
  broken.close();
  answer = broken.fileName();
  click("loadRegions");
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(
      messages[1],
      QStringLiteral("Regions file \"%1\": field \"regions\" is missing").arg(broken.fileName()));
  EXPECT_EQ(images->regions(), drawn);
}

}  // namespace
}  // namespace vantor
