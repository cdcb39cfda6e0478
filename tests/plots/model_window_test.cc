// The window's model controls as a user meets them: components kept and its
// rule, the reason when T² and Q have no meaning, flipped signs in every view
// and export, and saving a model and applying it to the result's samples.
#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

#include "analysis/compute/result_outliers.h"
#include "analysis/compute/sign_flip.h"
#include "analysis/models/model_file.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/biplot_chart.h"
#include "ui/plots/biplot_view.h"
#include "ui/plots/influence_chart.h"
#include "ui/plots/influence_view.h"
#include "ui/plots/plot_page.h"
#include "ui/plots/scores_overlays.h"

namespace vantor {

namespace {

class ModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    window.setSaveFileChooser([this](QWidget*, const QString& caption, const QString&) {
      captions << caption;
      return saveAnswer;
    });
    window.setOpenFileChooser([this](QWidget*, const QString& caption, const QString&) {
      captions << caption;
      return openAnswer;
    });
    window.setMessageSink([this](QWidget*, const QString& text) { messages << text; });
  }

  template <typename T>
  T* child(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  QChart* chart(const char* view) { return child<QChartView>(view)->chart(); }

  template <typename T>
  T* series(const char* view, const QString& name) {
    for (QAbstractSeries* s : chart(view)->series()) {
      if (s->name() == name) return qobject_cast<T*>(s);
    }
    return nullptr;
  }

  QTemporaryDir dir;
  PlotsWindow window;
  QString saveAnswer, openAnswer;
  QStringList captions, messages;
};

}  // namespace

TEST_F(ModelWindowTest, ComponentsKeptStartsAtTheRuleAndDrivesTheInfluencePlot) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  const OutlierReport byRule = ComputeOutliers(r, std::nullopt);
  auto* kept = child<QSpinBox>("componentsKept");
  EXPECT_TRUE(kept->isEnabled());
  EXPECT_EQ(kept->value(), byRule.Components.count);
  EXPECT_EQ(child<QLabel>("componentsRule")->text(),
            QString::fromStdString(byRule.Components.rule));
  EXPECT_EQ(kept->maximum(), EigenRank(ResultEigenvalues(r)));

  auto* tabs = child<QTabWidget>("plotTabs");
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->tabText(3), QStringLiteral("Influence"));
  EXPECT_EQ(tabs->tabText(4), QStringLiteral("Biplot"));
  auto* influence = static_cast<InfluenceView*>(tabs->widget(3));
  EXPECT_TRUE(influence->plotShown());

  for (int A : {1, 2, 3}) {
    kept->setValue(A);
    const OutlierReport report = ComputeOutliers(r, A);
    EXPECT_TRUE(chart("influenceChart")->title().contains(QStringLiteral("%1 component").arg(A)));
    auto* t2 = series<QLineSeries>("influenceChart", QString::fromUtf8(kT2Limit99Series));
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->at(0).x(), report.Table.limits.t2At99);
    // The rule's own count is the rule's; any other is the user's, with the rule beside it.
    const QString rule = child<QLabel>("componentsRule")->text();
    if (A == byRule.Components.count) {
      EXPECT_EQ(rule, QString::fromStdString(byRule.Components.rule));
    } else {
      EXPECT_TRUE(rule.startsWith(kUserRule)) << rule.toStdString();
      EXPECT_TRUE(rule.contains(QString::fromStdString(byRule.Components.rule)));
    }
  }
}

TEST_F(ModelWindowTest, TheNotesOfTheLimitsStandBelowTheInfluencePlot) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  auto* kept = child<QSpinBox>("componentsKept");
  auto* notes = child<QLabel>("influenceNotes");
  // Every component kept leaves no residual: the Q limit is 0, with a note.
  kept->setValue(kept->maximum());
  const OutlierReport all = ComputeOutliers(r, kept->maximum());
  ASSERT_FALSE(all.Table.limits.notes.empty());
  QStringList expected;
  for (const std::string& note : all.Table.limits.notes)
    expected << QString::fromStdString(note);
  EXPECT_EQ(notes->text(), expected.join('\n'));
  EXPECT_FALSE(notes->isHidden());
  EXPECT_EQ(series<QLineSeries>("influenceChart", QString::fromUtf8(kQLimit95Series))->at(0).y(),
            0.0);
}

TEST_F(ModelWindowTest, WithoutMeaningForT2AndQTheOutlierViewsSayWhy) {
  PcaResult cleared = MethodSampleResult();
  cleared.NormaliseSD = false;
  PcaResult oneSample = MethodSampleResult();
  oneSample.NumSamples = 1;
  for (const PcaResult& r : {cleared, oneSample, SampleResult()}) {
    window.setResult(r);
    const std::optional<std::string> reason = OutliersUnavailable(r);
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(child<QSpinBox>("componentsKept")->isEnabled());
    EXPECT_EQ(child<QLabel>("componentsRule")->text(), QString::fromStdString(*reason));
    auto* influence = static_cast<InfluenceView*>(child<QTabWidget>("plotTabs")->widget(3));
    EXPECT_FALSE(influence->plotShown());
    EXPECT_EQ(influence->message(), QString::fromStdString(*reason));
    // Nor is there a model's ellipse on the scores.
    EXPECT_EQ(series<QLineSeries>("scoresChart", QString::fromUtf8(kHotellingSeries)), nullptr);
    EXPECT_FALSE(child<QCheckBox>("modelEllipse")->isEnabled());
  }
  window.setResult(MethodSampleResult());
  EXPECT_TRUE(child<QCheckBox>("modelEllipse")->isEnabled());
  EXPECT_NE(series<QLineSeries>("scoresChart", QString::fromUtf8(kHotellingSeries)), nullptr);
  child<QCheckBox>("modelEllipse")->setChecked(false);
  EXPECT_EQ(series<QLineSeries>("scoresChart", QString::fromUtf8(kHotellingSeries)), nullptr);
}

TEST_F(ModelWindowTest, FlippedSignReachesEveryViewAndExportButNotTheInfluence) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  child<QComboBox>("yFactor")->setCurrentIndex(2);  // F1 x F3, kept through the flip
  const std::vector<double> t2Before = [&] {
    std::vector<double> v;
    for (QAbstractSeries* s : chart("influenceChart")->series())
      if (auto* p = qobject_cast<QScatterSeries*>(s))
        for (const QPointF& q : p->points())
          v.push_back(q.x());
    std::sort(v.begin(), v.end());
    return v;
  }();

  auto* flip = child<QToolButton>("flipSigns");
  QAction* f1 = nullptr;
  for (QAction* a : flip->menu()->actions())
    if (a->objectName() == QStringLiteral("flipF1")) f1 = a;
  ASSERT_NE(f1, nullptr);
  f1->setChecked(true);

  EXPECT_EQ(child<QComboBox>("yFactor")->currentIndex(), 2);
  auto* points = qobject_cast<QScatterSeries*>(chart("scoresChart")->series()[0]);
  ASSERT_EQ(points->count(), r.NumSamples);
  for (int j = 1; j <= r.NumSamples; ++j) {
    EXPECT_EQ(points->at(j - 1).x(), -r.Scores[1][j]);
    EXPECT_EQ(points->at(j - 1).y(), r.Scores[3][j]);
  }
  EXPECT_TRUE(chart("scoresChart")
                  ->axes(Qt::Horizontal)[0]
                  ->titleText()
                  .contains(QStringLiteral("F1, sign flipped")));
  auto* arrows = series<QLineSeries>("biplotChart", kBiplotArrowsSeries);
  ASSERT_NE(arrows, nullptr);
  const double scale = BiplotArrowScale(FlipFactorSigns(r, {true}), 1, 2);
  for (int v = 1; v <= r.NumVars; ++v)
    EXPECT_EQ(arrows->at(2 * v - 1).x(), -scale * r.Eigenvectors[1][v]);

  // The scores file says so in its header and carries the flipped numbers.
  saveAnswer = dir.filePath("scores.txt");
  child<QPushButton>("exportScores")->click();
  QFile file(saveAnswer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  EXPECT_TRUE(lines[0].contains("\tF1, sign flipped\tF2\t")) << lines[0].constData();
  EXPECT_EQ(std::strtod(lines[1].split('\t')[4].constData(), nullptr), -r.Scores[1][1]);

  // So does the title of a picture of the scores.
  child<QTabWidget>("plotTabs")->setCurrentIndex(1);
  saveAnswer = dir.filePath("scores.svg");
  child<QPushButton>("exportSvg")->click();
  QFile svg(saveAnswer);
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<title>Scores (F1 sign flipped)</title>"));

  // T² and Q do not change with a sign.
  std::vector<double> t2After;
  for (QAbstractSeries* s : chart("influenceChart")->series())
    if (auto* p = qobject_cast<QScatterSeries*>(s))
      for (const QPointF& q : p->points())
        t2After.push_back(q.x());
  std::sort(t2After.begin(), t2After.end());
  EXPECT_EQ(t2After, t2Before);

  f1->setChecked(false);
  points = qobject_cast<QScatterSeries*>(chart("scoresChart")->series()[0]);
  EXPECT_EQ(points->at(0).x(), r.Scores[1][1]);
}

TEST_F(ModelWindowTest, SaveIsRefusedWithItsReasonWithoutAskingForAFile) {
  window.setResult(SampleResult());
  child<QPushButton>("saveModel")->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("choose a method"))) << messages[0].toStdString();
  // A method run of one sample has no limits to save.
  PcaResult oneSample = MethodSampleResult();
  oneSample.NumSamples = 1;
  window.setResult(oneSample);
  child<QPushButton>("saveModel")->click();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[1], QString::fromStdString(*OutliersUnavailable(oneSample)));
  EXPECT_TRUE(captions.isEmpty());
}

TEST_F(ModelWindowTest, BiplotNeedsTwoFactorsAndFollowsAFlippedSign) {
  window.setResult(OneVariableResult());
  auto* biplot = static_cast<PlotPage*>(child<QTabWidget>("plotTabs")->widget(4));
  EXPECT_FALSE(biplot->plotShown());
  EXPECT_EQ(qobject_cast<QLabel*>(biplot->currentWidget())->text(),
            QString::fromLatin1(kBiplotNeedsTwoFactors));

  const PcaResult r = SampleResult();
  window.setResult(r);
  EXPECT_TRUE(biplot->plotShown());
  EXPECT_EQ(child<QSpinBox>("biplotLabelCount")->value(), 3);  // 10 capped at 3 variables
  for (QAction* a : child<QToolButton>("flipSigns")->menu()->actions())
    if (a->objectName() == QStringLiteral("flipF2")) a->setChecked(true);
  // The loadings sticks of F1 are as they were, F2's turn over.
  child<QComboBox>("loadingsFactor")->setCurrentIndex(1);
  auto* sticks = qobject_cast<QLineSeries*>(chart("loadingsChart")->series()[0]);
  ASSERT_NE(sticks, nullptr);
  for (int v = 1; v <= r.NumVars; ++v)
    EXPECT_EQ(sticks->at(3 * v - 2).y(), -r.Eigenvectors[2][v]);
  auto* samples = series<QScatterSeries>("biplotChart", kBiplotSamplesSeries);
  ASSERT_NE(samples, nullptr);
  for (int j = 1; j <= r.NumSamples; ++j) {
    EXPECT_EQ(samples->at(j - 1).x(), r.Scores[1][j]);
    EXPECT_EQ(samples->at(j - 1).y(), -r.Scores[2][j]);
  }
}

TEST_F(ModelWindowTest, ASavedModelAppliedToItsOwnDataCoincidesWithItsSamples) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  child<QSpinBox>("componentsKept")->setValue(2);
  saveAnswer = dir.filePath("model.json");
  child<QPushButton>("saveModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const SavedModel saved = LoadModel(saveAnswer.toStdString());
  EXPECT_EQ(saved.components.count, 2);
  EXPECT_EQ(saved.sampleCount, r.NumSamples);

  // The components are changed so that applying sets them back to the model's.
  child<QSpinBox>("componentsKept")->setValue(3);
  openAnswer = saveAnswer;
  child<QPushButton>("applyModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(child<QSpinBox>("componentsKept")->value(), 2);
  EXPECT_EQ(captions.last(), QStringLiteral("Apply model"));

  auto* fresh = series<QScatterSeries>("scoresChart", kScoresNewSamplesSeries);
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->count(), r.NumSamples);
  for (int j = 1; j <= r.NumSamples; ++j) {
    EXPECT_NEAR(fresh->at(j - 1).x(), r.Scores[1][j], 1e-9);
    EXPECT_NEAR(fresh->at(j - 1).y(), r.Scores[2][j], 1e-9);
  }
  const OutlierReport own = ComputeOutliers(r, 2);
  auto* freshInfluence = series<QScatterSeries>("influenceChart", kNewSamplesSeries);
  ASSERT_NE(freshInfluence, nullptr);
  for (int j = 0; j < r.NumSamples; ++j) {
    EXPECT_NEAR(freshInfluence->at(j).x(), own.Table.t2(j), 1e-9);
    EXPECT_NEAR(freshInfluence->at(j).y(), own.Table.q(j), 1e-9);
  }
  auto* limit = series<QLineSeries>("influenceChart", QString::fromUtf8(kNewT2Limit95Series));
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->at(0).x(), T2Limit(0.95, 2, r.NumSamples, SampleOrigin::New));

  // A flipped factor flips the new samples too.
  for (QAction* a : child<QToolButton>("flipSigns")->menu()->actions())
    if (a->objectName() == QStringLiteral("flipF2")) a->setChecked(true);
  fresh = series<QScatterSeries>("scoresChart", kScoresNewSamplesSeries);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NEAR(fresh->at(0).y(), -r.Scores[2][1], 1e-9);

  // A file that is no model is refused with its reason; the applied one stays.
  QFile junk(dir.filePath("junk.json"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("{ not json");
  junk.close();
  openAnswer = junk.fileName();
  child<QPushButton>("applyModel")->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("junk.json"))) << messages[0].toStdString();
  EXPECT_NE(series<QScatterSeries>("scoresChart", kScoresNewSamplesSeries), nullptr);
  // A new result forgets it.
  window.setResult(r);
  EXPECT_EQ(series<QScatterSeries>("scoresChart", kScoresNewSamplesSeries), nullptr);
}

// "Apply model…" reads the file on the window's own thread: a FIFO, a device
// or a file gone since it was chosen must be refused at once, by name, and the
// applied model stays.
TEST_F(ModelWindowTest, ApplyingAFifoADeviceOrAVanishedFileSaysWhyAtOnce) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  saveAnswer = dir.filePath("model.json");
  child<QPushButton>("saveModel")->click();
  openAnswer = saveAnswer;
  child<QPushButton>("applyModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  const QString fifo = dir.filePath("pipe.json");
  ASSERT_EQ(::mkfifo(fifo.toStdString().c_str(), 0600), 0);
  ASSERT_TRUE(QFile::remove(saveAnswer));
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {QStringLiteral("/dev/zero"), "it is a character device, not a regular file"},
      {saveAnswer, "No such file or directory"},
  };
  for (const auto& c : cases) {
    messages.clear();
    openAnswer = c.path;
    child<QPushButton>("applyModel")->click();
    ASSERT_EQ(messages.size(), 1) << c.reason;
    EXPECT_EQ(messages[0], QStringLiteral("Cannot read model file \"%1\": %2")
                               .arg(c.path, QString::fromUtf8(c.reason)));
    EXPECT_NE(series<QScatterSeries>("scoresChart", kScoresNewSamplesSeries), nullptr);
  }
}

}  // namespace vantor
