// "Apply model…" as a user meets it: a saved model of another method scores a
// data file while a calculation is on screen, and the window shows that
// prediction alone (the model's factors, loadings, eigenvalues and new-sample
// limits), says what it shows, exports its T² and Q as --apply --tables does,
// and gives the calculation back as it was. The model's own samples, which a
// version 3 file keeps, stand beside the new ones. The figures are read back
// through probe (figure_probe.h), on the repository's copy of a real table.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/apply_model.h"
#include "analysis/models/model_file.h"
#include "data/readers.h"
#include "figure_probe.h"
#include "method_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

enum Tab { kScree, kScores, kLoadings, kInfluence, kBiplot };

PcaResult Calculated(const DataSet& data, Method::Transform transform, Method::Scaling scaling) {
  Method method;
  method.norm = Method::SampleNorm::Total;
  method.transform = transform;
  method.scaling = scaling;
  PcaOptions options;
  options.Analysis = method;
  PcaResult result = ComputePca(data, options).Result;
  result.DataPath = data.DataPath;
  return result;
}

// Everything a figure shows that a test can compare: its points and texts.
struct Drawn {
  std::vector<std::pair<double, double>> points;
  QStringList texts;
  bool operator==(const Drawn&) const = default;
};

class PredictWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString table =
        qEnvironmentVariable("VANTOR_SOURCE_DIR") + "/tests/data/fixtures/tofsims_rupt_rupd.dat";
    if (!QFileInfo::exists(table)) GTEST_SKIP() << "VANTOR_SOURCE_DIR is not set";
    // The calculation's data and the file scored are apart, so that each is named.
    calcPath = dir.filePath("run.dat");
    newPath = dir.filePath("new.dat");
    ASSERT_TRUE(QFile::copy(table, calcPath));
    ASSERT_TRUE(QFile::copy(table, newPath));
    calcData.DataPath = calcPath.toStdString();
    ReadDataFile(calcData, '.');
    newData.DataPath = newPath.toStdString();
    ReadDataFile(newData, '.');

    calc = Calculated(calcData, Method::Transform::None, Method::Scaling::Poisson);
    // The model: another method, with a count of components of its own, made
    // from spectra that differ from the new ones, so that its own samples and
    // the new stand apart.
    DataSet modelData = calcData;
    for (int v = 1; v <= modelData.NumVars; ++v)
      for (int j = 1; j <= modelData.NumSamples; ++j)
        modelData.Values[v][j] *= 1 + 0.05 * ((j + v) % 4);
    const PcaResult other = Calculated(modelData, Method::Transform::Sqrt, Method::Scaling::Pareto);
    model = ModelFromResult(other, ComputeOutliers(other, 3).Components);
    modelPath = dir.filePath("pareto.json");
    SaveModel(model, modelPath.toStdString());

    window.setResult(calc);
  }

  template <typename T>
  T* child(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  PlotPage* page(Tab tab) {
    return static_cast<PlotPage*>(child<QTabWidget>("plotTabs")->widget(tab));
  }
  FigureView& view(Tab tab) { return *page(tab)->figureView(); }

  Drawn drawn(Tab tab) {
    Drawn d;
    for (const probe::PlotPoint& p : probe::PlanePoints(view(tab)))
      d.points.emplace_back(p.x, p.y);
    d.texts = probe::FigureTexts(view(tab));
    return d;
  }
  std::vector<Drawn> everyTab() {
    std::vector<Drawn> all;
    for (Tab tab : {kScree, kScores, kLoadings, kInfluence, kBiplot})
      all.push_back(drawn(tab));
    return all;
  }

  void apply(const QString& model, const QString& data) {
    answers[QStringLiteral("Apply model")] = model;
    answers[QStringLiteral("Data to score")] = data;
    child<QPushButton>("applyModel")->click();
  }
  bool predicting() { return child<QWidget>("predictionBar")->isVisibleTo(&window); }

  // How many points of the scores stand at each new sample's place.
  std::vector<int> scoreCounts(const Eigen::MatrixXd& scores, int xf, int yf) {
    const std::vector<probe::PlotPoint> shown = probe::PlanePoints(view(kScores));
    std::vector<int> counts;
    for (Eigen::Index j = 0; j < scores.rows(); ++j)
      counts.push_back(probe::CountAt(shown, scores(j, xf - 1), scores(j, yf - 1), 1e-9));
    return counts;
  }
  std::vector<int> influenceCounts(const OutlierTable& table) {
    const std::vector<probe::PlotPoint> shown = probe::PlanePoints(view(kInfluence));
    std::vector<int> counts;
    for (Eigen::Index j = 0; j < table.t2.size(); ++j)
      counts.push_back(probe::CountAt(shown, table.t2(j), table.q(j), 1e-9));
    return counts;
  }

  QTemporaryDir dir;
  QString calcPath, newPath, modelPath;
  DataSet calcData, newData;
  PcaResult calc;
  SavedModel model;
  QString saveAnswer;
  QMap<QString, QString> answers;
  QStringList captions, messages;
  PlotsServices Services() {
    PlotsServices services = DefaultPlotsServices();
    services.saveFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
      captions << caption;
      return saveAnswer;
    };
    services.openFile = [this](QWidget*, const QString& caption, const QString&) {
      captions << caption;
      return answers.value(caption);
    };
    services.message = [this](QWidget*, const QString& text) { messages << text; };
    return services;
  }
  PlotsWindow window{Services()};
};

}  // namespace

TEST_F(PredictWindowTest, AnotherMethodsModelScoresTheFileOnItsOwnFactorsAndLimits) {
  // A view of the calculation the user chose, which must come back as it was.
  child<QComboBox>("yFactor")->setCurrentIndex(2);
  const std::vector<Drawn> before = everyTab();
  const OutlierReport calcOutliers = ComputeOutliers(calc, std::nullopt);

  apply(modelPath, newPath);
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(captions, (QStringList{"Apply model", "Data to score"}));
  EXPECT_TRUE(predicting());
  EXPECT_EQ(child<QLabel>("predictionCaption")->text(),
            QStringLiteral("New samples of new.dat on the model pareto.json"));
  const ApplyResult expected = ApplySavedModel(model, newData);
  const int n = expected.NumSamples;
  ASSERT_EQ(n, calcData.NumSamples);

  // The scores: each new sample once at its place on the model's factors, the
  // model's own samples beside them, and nothing of the calculation's.
  const FigureChoice scores = page(kScores)->choice();
  const std::vector<int> once(static_cast<std::size_t>(n), 1);
  EXPECT_EQ(scoreCounts(expected.Scores, scores.xFactor, scores.yFactor), once);
  ASSERT_EQ(model.ownSamples.size(), static_cast<std::size_t>(n));
  Eigen::MatrixXd ownScores(n, model.components.count);
  OutlierTable ownTable;
  ownTable.t2.resize(n);
  ownTable.q.resize(n);
  for (int j = 0; j < n; ++j) {
    const ModelSample& sample = model.ownSamples[static_cast<std::size_t>(j)];
    ownScores.row(j) = sample.scores.transpose();
    ownTable.t2(j) = sample.t2;
    ownTable.q(j) = sample.q;
  }
  EXPECT_EQ(scoreCounts(ownScores, scores.xFactor, scores.yFactor), once);
  EXPECT_EQ(probe::PlanePoints(view(kScores)).size(), static_cast<std::size_t>(2 * n));
  for (Tab tab : {kScores, kInfluence})
    EXPECT_TRUE(probe::LegendTexts(view(tab)).contains(QStringLiteral("Model samples"))) << tab;
  EXPECT_TRUE(probe::PlottableNames(view(kScores)).contains(QStringLiteral("new.dat")));

  // The influence: T² and Q on the model's A against its new-sample limits.
  ASSERT_NE(page(kInfluence)->choice().outliers, nullptr);
  EXPECT_EQ(page(kInfluence)->choice().outliers->Components.count, 3);
  EXPECT_EQ(influenceCounts(expected.Outliers), once);
  EXPECT_EQ(influenceCounts(ownTable), once);
  // The model's own samples bring no limits: the lines are the new samples'.
  EXPECT_FALSE(probe::PlottableNames(view(kInfluence)).join('\n').contains("New-sample"));
  const OutlierLimits& limits = expected.Outliers.limits;
  for (double at : {limits.t2At95, limits.t2At99})
    EXPECT_TRUE(probe::HasLineAt(view(kInfluence), Qt::Vertical, at, 1e-9)) << at;
  for (double at : {limits.qAt95, limits.qAt99})
    EXPECT_TRUE(probe::HasLineAt(view(kInfluence), Qt::Horizontal, at, 1e-9)) << at;
  const OutlierLimits& own = calcOutliers.Table.limits;
  for (double at : {own.t2At95, own.t2At99})
    EXPECT_FALSE(probe::HasLineAt(view(kInfluence), Qt::Vertical, at, 1e-6)) << at;
  for (double at : {own.qAt95, own.qAt99})
    EXPECT_FALSE(probe::HasLineAt(view(kInfluence), Qt::Horizontal, at, 1e-6)) << at;
  for (const QString& name : probe::LegendTexts(view(kInfluence))) {
    if (!name.contains(QStringLiteral("limits")) && name != QStringLiteral("Model samples")) {
      EXPECT_TRUE(name.startsWith(QStringLiteral("new.dat: "))) << name.toStdString();
    }
  }
  EXPECT_TRUE(probe::AnyTextContains(view(kInfluence), QStringLiteral("3 components")));

  // The loadings and the scree are the model's.
  const std::vector<probe::PlotPoint> sticks = probe::PlanePoints(view(kLoadings));
  for (Eigen::Index v = 0; v < model.eigenvectors.rows(); ++v) {
    EXPECT_TRUE(std::any_of(sticks.begin(), sticks.end(), [&](const probe::PlotPoint& p) {
      return probe::Near(p.y, model.eigenvectors(v, 0), 1e-12);
    })) << v;
  }
  const std::vector<probe::PlotPoint> bars = probe::PlanePoints(view(kScree));
  for (Eigen::Index f = 0; f < std::min<Eigen::Index>(model.eigenvalues.size(), 5); ++f) {
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const probe::PlotPoint& p) {
      return probe::Near(p.y, model.eigenvalues[f], 1e-12);
    })) << f;
  }

  // What would change the calculation rests while the model's samples are shown.
  EXPECT_FALSE(child<QSpinBox>("componentsKept")->isEnabled());
  EXPECT_FALSE(child<QToolButton>("flipSigns")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("saveModel")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("applyModel")->isEnabled());

  child<QPushButton>("backToCalculation")->click();
  EXPECT_FALSE(predicting());
  EXPECT_EQ(child<QComboBox>("yFactor")->currentIndex(), 2);
  EXPECT_TRUE(everyTab() == before);
  EXPECT_TRUE(page(kScores)->choice().samplesName.isEmpty());
  EXPECT_TRUE(child<QSpinBox>("componentsKept")->isEnabled());
  EXPECT_TRUE(child<QToolButton>("flipSigns")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("saveModel")->isEnabled());
}

// A model of an older file keeps no samples of its own: the new ones stand alone.
TEST_F(PredictWindowTest, AModelWithoutItsOwnSamplesShowsTheNewOnesAlone) {
  SavedModel older = model;
  older.ownSamples.clear();
  const QString olderPath = dir.filePath("older.json");
  SaveModel(older, olderPath.toStdString());
  apply(olderPath, newPath);
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const int n = calcData.NumSamples;
  EXPECT_EQ(probe::PlanePoints(view(kScores)).size(), static_cast<std::size_t>(n));
  for (Tab tab : {kScores, kInfluence})
    EXPECT_FALSE(probe::LegendTexts(view(tab)).contains(QStringLiteral("Model samples"))) << tab;
  const OutlierTable table = ApplySavedModel(older, newData).Outliers;
  EXPECT_EQ(influenceCounts(table), std::vector<int>(static_cast<std::size_t>(n), 1));
}

TEST_F(PredictWindowTest, NoDataFileScoresTheSamplesAlreadyRead) {
  apply(modelPath, QString());
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(child<QLabel>("predictionCaption")->text(),
            QStringLiteral("New samples of run.dat on the model pareto.json"));
  // The calculation read the whole table (no variable was dropped), so its
  // samples score as the file does.
  const ApplyResult expected = ApplySavedModel(model, calcData);
  const FigureChoice scores = page(kScores)->choice();
  EXPECT_EQ(scoreCounts(expected.Scores, scores.xFactor, scores.yFactor),
            std::vector<int>(static_cast<std::size_t>(expected.NumSamples), 1));
  EXPECT_EQ(influenceCounts(expected.Outliers),
            std::vector<int>(static_cast<std::size_t>(expected.NumSamples), 1));
  // A new calculation ends the prediction.
  window.setResult(calc);
  EXPECT_FALSE(predicting());
  EXPECT_TRUE(child<QSpinBox>("componentsKept")->isEnabled());
}

TEST_F(PredictWindowTest, AModelThatCannotScoreTheFileSaysWhyAndChangesNothing) {
  // A model of other variables (H, C, CH3, Na, K): the table has no "C".
  const QString foreign = dir.filePath("foreign.json");
  const PcaResult made = MethodSampleResult();
  SaveModel(ModelFromResult(made, ComputeOutliers(made, 2).Components), foreign.toStdString());
  const QString junk = dir.filePath("junk.json");
  {
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
  }

  // On the calculation, and on a prediction already shown: each stays.
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    if (shown) apply(modelPath, newPath);
    messages.clear();
    const std::vector<Drawn> before = everyTab();
    const QString caption = child<QLabel>("predictionCaption")->text();
    const struct {
      QString model, data, says;
    } cases[] = {
        {foreign, newPath, QStringLiteral("The data lack 1 variable")},
        {foreign, QString(), QStringLiteral(": \"C\"")},
        {junk, newPath, QStringLiteral("junk.json")},
        {modelPath, dir.filePath("gone.dat"),
         QStringLiteral("Cannot read data file \"%1\"").arg(dir.filePath("gone.dat"))},
    };
    for (const auto& c : cases) {
      captions.clear();
      apply(c.model, c.data);
      ASSERT_EQ(messages.size(), 1) << c.says.toStdString();
      const QString said = messages.takeFirst();
      EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
      EXPECT_EQ(predicting(), shown);
      EXPECT_EQ(child<QLabel>("predictionCaption")->text(), caption);
      EXPECT_TRUE(everyTab() == before) << c.says.toStdString();
      // A file that is no model stops before the data are asked for.
      if (c.model == junk) {
        EXPECT_EQ(captions, QStringList{"Apply model"});
      }
    }
  }
}

TEST_F(PredictWindowTest, TheNewSamplesT2AndQSaveAsTheCommandLineWritesThem) {
  EXPECT_FALSE(child<QPushButton>("exportT2Q")->isEnabled());
  // The model of the calculation is offered beside its data.
  saveAnswer = dir.filePath("saved.json");
  child<QPushButton>("saveModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(window.suggestedFileName(), dir.filePath("run-model.json"));

  apply(modelPath, newPath);
  ASSERT_TRUE(child<QPushButton>("exportT2Q")->isEnabled());
  saveAnswer = dir.filePath("out/t2q.tsv");
  ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
  child<QPushButton>("exportT2Q")->click();
  EXPECT_TRUE(window.suggestedFileName().endsWith(QStringLiteral("new-t2q-applied.tsv")))
      << window.suggestedFileName().toStdString();
  QFile file(saveAnswer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), AppliedOutlierTable(ApplySavedModel(model, newData)));

  // The scores export of a prediction is the command line's scores.tsv.
  saveAnswer = dir.filePath("out/scores.tsv");
  child<QPushButton>("exportScores")->click();
  QFile scores(saveAnswer);
  ASSERT_TRUE(scores.open(QIODevice::ReadOnly));
  EXPECT_EQ(scores.readAll().toStdString(), AppliedScoresTable(ApplySavedModel(model, newData)));

  child<QPushButton>("backToCalculation")->click();
  EXPECT_FALSE(child<QPushButton>("exportT2Q")->isEnabled());
}

}  // namespace vantor
