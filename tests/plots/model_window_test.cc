// The window's model controls as a user meets them: components kept and its
// rule, the reason when T² and Q have no meaning, flipped signs in every view
// and export, and saving a model and applying it to the result's samples. The
// figures are read back through probe (figure_probe.h), so the checks hold for
// any correct drawing of each kind.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/stat.h>

#include "analysis/compute/biplot.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/model_file.h"
#include "figure_probe.h"
#include "method_result.h"
#include "sample_result.h"
#include "ui/plots/PlotsWindow.h"
#include "ui/plots/biplot_view.h"
#include "ui/plots/plot_page.h"

namespace vantor {

namespace {

enum Tab { kScree, kScores, kLoadings, kInfluence, kBiplot };

class ModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  PlotsServices Services() {
    PlotsServices services = DefaultPlotsServices();
    services.saveFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
      captions << caption;
      return saveAnswer;
    };
    services.openFile = [this](QWidget*, const QString& caption, const QString&) {
      captions << caption;
      // No data file: the model scores the samples already read.
      return caption == QStringLiteral("Data to score") ? QString() : openAnswer;
    };
    services.message = [this](QWidget*, const QString& text) { messages << text; };
    return services;
  }

  // A missing widget is reported by name with EXPECT, since ASSERT cannot be used in a function
  // that returns a value. The null is still handed back to the caller.
  template <typename T>
  T* child(const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  PlotPage* page(Tab tab) {
    return static_cast<PlotPage*>(child<QTabWidget>("plotTabs")->widget(tab));
  }
  FigureView* view(Tab tab) { return page(tab)->figureView(); }
  std::vector<probe::PlotPoint> points(Tab tab) { return probe::PlanePoints(*view(tab)); }

  void flip(int factor, bool on) {
    for (QAction* a : child<QToolButton>("flipSigns")->menu()->actions())
      if (a->objectName() == QStringLiteral("flipF%1").arg(factor)) a->setChecked(on);
  }

  // How many points of the tab's figure stand at each sample's (T², Q).
  std::vector<int> influenceCounts(const OutlierTable& table) {
    const std::vector<probe::PlotPoint> shown = points(kInfluence);
    std::vector<int> counts;
    for (Eigen::Index j = 0; j < table.t2.size(); ++j)
      counts.push_back(probe::CountAt(shown, table.t2(j), table.q(j), 1e-7));
    return counts;
  }

  // How many points of the scores stand at each sample's place in the plane.
  std::vector<int> scoreCounts(const PcaResult& r, int xf, int yf, double xSign = 1,
                               double ySign = 1) {
    const std::vector<probe::PlotPoint> shown = points(kScores);
    std::vector<int> counts;
    for (int j = 1; j <= r.NumSamples; ++j)
      counts.push_back(
          probe::CountAt(shown, xSign * r.Scores[xf][j], ySign * r.Scores[yf][j], 1e-7));
    return counts;
  }

  static std::vector<int> Times(int n, int count) { return std::vector<int>(n, count); }

  // An export of the current tab as SVG, its texts read back.
  QStringList svgTexts(Tab tab, const QString& name) {
    child<QTabWidget>("plotTabs")->setCurrentIndex(tab);
    saveAnswer = dir.filePath(name);
    child<QPushButton>("exportSvg")->click();
    QFile file(saveAnswer);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QStringList texts;
    QXmlStreamReader xml(file.readAll());
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
        texts << xml.readElementText().trimmed();
    }
    return texts;
  }

  QTemporaryDir dir;
  QString saveAnswer, openAnswer;
  QStringList captions, messages;
  PlotsWindow window{Services()};
};

bool HasT2Region(QCustomPlot& plot) {
  return probe::PlottableNames(plot).join('\n').contains(QString::fromUtf8("T\u00B2"));
}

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
  EXPECT_TRUE(page(kInfluence)->plotShown());

  for (int A : {1, 2, 3}) {
    SCOPED_TRACE(A);
    kept->setValue(A);
    const OutlierReport report = ComputeOutliers(r, A);
    // The figure says how many components, and shows every sample at its T²
    // and Q for them, once, with the 99 % limits.
    EXPECT_TRUE(probe::AnyTextContains(*view(kInfluence), QStringLiteral("%1 component").arg(A)));
    EXPECT_EQ(influenceCounts(report.Table), Times(r.NumSamples, 1));
    EXPECT_TRUE(
        probe::HasLineAt(*view(kInfluence), Qt::Vertical, report.Table.limits.t2At99, 1e-9));
    EXPECT_TRUE(
        probe::HasLineAt(*view(kInfluence), Qt::Horizontal, report.Table.limits.qAt99, 1e-9));
    // The window hands the same table to the figure and to the scores' T² region.
    ASSERT_NE(page(kInfluence)->choice().outliers, nullptr);
    EXPECT_EQ(page(kInfluence)->choice().outliers->Components.count, A);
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
  // Every component kept leaves no residual: the Q limit is 0, with a note.
  kept->setValue(kept->maximum());
  const OutlierReport all = ComputeOutliers(r, kept->maximum());
  ASSERT_FALSE(all.Table.limits.notes.empty());
  // Each note is there whole (the figure breaks a long one into lines).
  for (const std::string& note : all.Table.limits.notes) {
    QStringList texts = probe::FigureTexts(*view(kInfluence));
    const QString whole = QString::fromStdString(note);
    EXPECT_TRUE(std::any_of(
        texts.begin(), texts.end(),
        [&](QString t) { return t.replace(QLatin1Char('\n'), QLatin1Char(' ')) == whole; }))
        << note << "\nin:\n"
        << probe::FigureTexts(*view(kInfluence)).join('\n').toStdString();
  }
  EXPECT_TRUE(probe::HasLineAt(*view(kInfluence), Qt::Horizontal, all.Table.limits.qAt95, 1e-9));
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
    EXPECT_FALSE(page(kInfluence)->plotShown());
    EXPECT_EQ(page(kInfluence)->message(), QString::fromStdString(*reason));
    // Nor is there a model's ellipse on the scores.
    EXPECT_FALSE(page(kScores)->choice().modelEllipse);
    EXPECT_FALSE(HasT2Region(*view(kScores)));
    EXPECT_FALSE(child<QCheckBox>("modelEllipse")->isEnabled());
  }
  window.setResult(MethodSampleResult());
  EXPECT_TRUE(child<QCheckBox>("modelEllipse")->isEnabled());
  EXPECT_TRUE(page(kScores)->choice().modelEllipse);
  EXPECT_TRUE(HasT2Region(*view(kScores)));
  child<QCheckBox>("modelEllipse")->setChecked(false);
  EXPECT_FALSE(HasT2Region(*view(kScores)));
  // The group ellipses are the window's choice too.
  EXPECT_FALSE(page(kScores)->choice().groupEllipses);
  child<QCheckBox>("groupEllipses")->setChecked(true);
  EXPECT_TRUE(page(kScores)->choice().groupEllipses);
}

TEST_F(ModelWindowTest, FlippedSignReachesEveryViewAndExportButNotTheInfluence) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  child<QComboBox>("yFactor")->setCurrentIndex(2);  // F1 x F3, kept through the flip
  const OutlierReport report = ComputeOutliers(r, child<QSpinBox>("componentsKept")->value());
  const std::vector<probe::PlotPoint> influenceBefore = points(kInfluence);
  const QStringList influenceTexts = probe::FigureTexts(*view(kInfluence));
  const QString note = QStringLiteral("Sign flipped: F1");

  flip(1, true);

  EXPECT_EQ(child<QComboBox>("yFactor")->currentIndex(), 2);
  EXPECT_EQ(scoreCounts(r, 1, 3, -1, 1), Times(r.NumSamples, 1));
  // Said once, in a note: no axis title carries it.
  for (Tab tab : {kScores, kLoadings, kBiplot}) {
    SCOPED_TRACE(tab);
    EXPECT_EQ(page(tab)->choice().signNote.isEmpty(), false);
    EXPECT_TRUE(probe::FigureTexts(*view(tab)).contains(note))
        << probe::FigureTexts(*view(tab)).join(" | ").toStdString();
    for (QCPAxis* axis : probe::ShownAxes(*view(tab)))
      EXPECT_FALSE(axis->label().contains(QStringLiteral("flipped")))
          << axis->label().toStdString();
  }
  // The biplot's samples turn over with F1; its arrows too: each variable's
  // end changes sign across and keeps its place up.
  const std::vector<probe::PlotPoint> biplot = points(kBiplot);
  for (int j = 1; j <= r.NumSamples; ++j)
    EXPECT_GE(probe::CountAt(biplot, -r.Scores[1][j], r.Scores[2][j]), 1) << j;
  std::vector<double> sx, sy, lx, ly;
  for (int j = 1; j <= r.NumSamples; ++j) {
    sx.push_back(-r.Scores[1][j]);
    sy.push_back(r.Scores[2][j]);
  }
  for (int v = 1; v <= r.NumVars; ++v) {
    lx.push_back(-r.Eigenvectors[1][v]);
    ly.push_back(r.Eigenvectors[2][v]);
  }
  const double scale = BiplotScale(sx, sy, lx, ly);
  for (int v = 1; v <= r.NumVars; ++v)
    EXPECT_GE(probe::CountAt(biplot, scale * lx[v - 1], scale * ly[v - 1], 1e-9), 1) << v;
  // The loadings of F1 turn over (wherever the kind puts their sticks across).
  const std::vector<probe::PlotPoint> sticks = points(kLoadings);
  for (int v = 1; v <= r.NumVars; ++v) {
    const bool flipped = std::any_of(sticks.begin(), sticks.end(), [&](const probe::PlotPoint& p) {
      return probe::Near(p.y, -r.Eigenvectors[1][v], 1e-12);
    });
    const bool original = std::any_of(sticks.begin(), sticks.end(), [&](const probe::PlotPoint& p) {
      return probe::Near(p.y, r.Eigenvectors[1][v], 1e-12);
    });
    EXPECT_TRUE(flipped) << v;
    EXPECT_FALSE(original) << v;
  }

  // The scores file says so in its header and carries the flipped numbers.
  saveAnswer = dir.filePath("scores.txt");
  child<QPushButton>("exportScores")->click();
  QFile file(saveAnswer);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  EXPECT_TRUE(lines[0].contains("\tF1, sign flipped\tF2\t")) << lines[0].constData();
  EXPECT_EQ(std::strtod(lines[1].split('\t')[4].constData(), nullptr), -r.Scores[1][1]);

  // So do the pictures of the scores, the loadings and the biplot, whose file
  // names stay those of the factors.
  for (Tab tab : {kScores, kLoadings, kBiplot}) {
    EXPECT_TRUE(svgTexts(tab, QStringLiteral("tab%1.svg").arg(tab)).contains(note)) << tab;
    EXPECT_FALSE(window.suggestedFileName().contains(QStringLiteral("flipped")))
        << window.suggestedFileName().toStdString();
  }
  EXPECT_TRUE(window.suggestedFileName().endsWith(QStringLiteral("-biplot-F1-F2.svg")))
      << window.suggestedFileName().toStdString();

  // T² and Q do not change with a sign, nor does their figure say it.
  EXPECT_TRUE(page(kInfluence)->choice().signNote.isEmpty());
  EXPECT_TRUE(page(kScree)->choice().signNote.isEmpty());
  EXPECT_EQ(influenceCounts(report.Table), Times(r.NumSamples, 1));
  EXPECT_EQ(points(kInfluence).size(), influenceBefore.size());
  EXPECT_EQ(probe::FigureTexts(*view(kInfluence)), influenceTexts);
  const QStringList influenceSvg = svgTexts(kInfluence, QStringLiteral("influence.svg"));
  EXPECT_FALSE(influenceSvg.join('\n').contains(QStringLiteral("flipped")));

  flip(1, false);
  EXPECT_EQ(scoreCounts(r, 1, 3), Times(r.NumSamples, 1));
  EXPECT_FALSE(probe::FigureTexts(*view(kScores)).contains(note));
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
  // Both refusals came before the file chooser was called; a single recorded caption would show
  // that the user was asked first.
  EXPECT_TRUE(captions.isEmpty());
}

TEST_F(ModelWindowTest, BiplotNeedsTwoFactorsAndFollowsAFlippedSign) {
  window.setResult(OneVariableResult());
  EXPECT_FALSE(page(kBiplot)->plotShown());
  EXPECT_EQ(qobject_cast<QLabel*>(page(kBiplot)->currentWidget())->text(),
            QString::fromLatin1(kBiplotNeedsTwoFactors));
  EXPECT_EQ(page(kBiplot)->message(), QString::fromLatin1(kBiplotNeedsTwoFactors));

  const PcaResult r = SampleResult();
  window.setResult(r);
  EXPECT_TRUE(page(kBiplot)->plotShown());
  EXPECT_EQ(child<QSpinBox>("biplotLabelCount")->value(), 3);  // 10 capped at 3 variables
  EXPECT_EQ(page(kBiplot)->choice().labelCount, 3);
  flip(2, true);
  // The loadings sticks of F1 are as they were, F2's turn over.
  auto values = [&] {
    std::vector<double> ys;
    for (const probe::PlotPoint& p : points(kLoadings))
      if (p.y != 0) ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
  };
  EXPECT_EQ(values(), (std::vector<double>{0.6, 0.8}));  // F1: 0.8, 0.6, 0
  child<QComboBox>("loadingsFactor")->setCurrentIndex(1);
  EXPECT_EQ(values(), (std::vector<double>{-0.6, 0.8}));  // F2 was 0.6, -0.8, 0
  const std::vector<probe::PlotPoint> biplot = points(kBiplot);
  for (int j = 1; j <= r.NumSamples; ++j)
    EXPECT_EQ(probe::CountAt(biplot, r.Scores[1][j], -r.Scores[2][j]), 1) << j;
}

TEST_F(ModelWindowTest, ASavedModelAppliedToItsOwnDataCoincidesWithItsSamples) {
  const PcaResult r = MethodSampleResult();
  const int n = r.NumSamples;
  window.setResult(r);
  child<QSpinBox>("componentsKept")->setValue(2);
  saveAnswer = dir.filePath("model.json");
  child<QPushButton>("saveModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const SavedModel saved = LoadModel(saveAnswer.toStdString());
  EXPECT_EQ(saved.components.count, 2);
  EXPECT_EQ(saved.sampleCount, n);
  EXPECT_EQ(scoreCounts(r, 1, 2), Times(n, 1));
  const OutlierReport own = ComputeOutliers(r, 2);

  // The components are changed: the prediction keeps the model's, the
  // calculation's choice stays the user's.
  child<QSpinBox>("componentsKept")->setValue(3);
  openAnswer = saveAnswer;
  child<QPushButton>("applyModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(captions.mid(captions.size() - 2),
            (QStringList{QStringLiteral("Apply model"), QStringLiteral("Data to score")}));
  EXPECT_EQ(child<QSpinBox>("componentsKept")->value(), 3);
  ASSERT_NE(page(kInfluence)->choice().outliers, nullptr);
  EXPECT_EQ(page(kInfluence)->choice().outliers->Components.count, 2);

  // The samples already read, scored anew, stand each on the model's own
  // sample, which the saved model keeps, in both figures.
  EXPECT_EQ(scoreCounts(r, 1, 2), Times(n, 2));
  EXPECT_EQ(points(kScores).size(), static_cast<std::size_t>(2 * n));
  EXPECT_EQ(influenceCounts(own.Table), Times(n, 2));
  // Judged as new samples: the F limit, wider than the model samples' Beta one.
  EXPECT_TRUE(probe::HasLineAt(*view(kInfluence), Qt::Vertical,
                               T2Limit(0.95, 2, n, SampleOrigin::New), 1e-9));
  EXPECT_FALSE(probe::HasLineAt(*view(kInfluence), Qt::Vertical, own.Table.limits.t2At95, 1e-9));
  // Nor can a sign be flipped on them.
  EXPECT_FALSE(child<QToolButton>("flipSigns")->isEnabled());

  // A file that is no model is refused with its reason; the prediction stays.
  QFile junk(dir.filePath("junk.json"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("{ not json");
  junk.close();
  openAnswer = junk.fileName();
  child<QPushButton>("applyModel")->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("junk.json"))) << messages[0].toStdString();
  EXPECT_EQ(page(kInfluence)->choice().outliers->Components.count, 2);
  // A new result forgets it.
  window.setResult(r);
  EXPECT_TRUE(page(kScores)->choice().samplesName.isEmpty());
  EXPECT_EQ(scoreCounts(r, 1, 2), Times(n, 1));
  EXPECT_EQ(influenceCounts(ComputeOutliers(r, std::nullopt).Table), Times(n, 1));
}

// "Apply model…" reads the file on the window's own thread: a FIFO, a device
// or a file gone since it was chosen must be refused at once, by name, and the
// prediction stays.
TEST_F(ModelWindowTest, ApplyingAFifoADeviceOrAVanishedFileSaysWhyAtOnce) {
  const PcaResult r = MethodSampleResult();
  window.setResult(r);
  saveAnswer = dir.filePath("model.json");
  child<QPushButton>("saveModel")->click();
  openAnswer = saveAnswer;
  child<QPushButton>("applyModel")->click();
  ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_FALSE(page(kScores)->choice().samplesName.isEmpty());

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
    EXPECT_FALSE(page(kScores)->choice().samplesName.isEmpty()) << c.reason;
    EXPECT_EQ(scoreCounts(r, 1, 2), Times(r.NumSamples, 2)) << c.reason;
  }
}

}  // namespace vantor
