#include "ui/plots/model_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <algorithm>

#include "analysis/compute/sign_flip.h"
#include "analysis/models/applied_model.h"
#include "analysis/output/output_set.h"
#include "data/readers.h"
#include "numeric/errors.h"
#include "ui/plots/file_names.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

constexpr const char* kModelFilter = "PCA model (*.json);;All files (*)";
constexpr const char* kDataFilter = "Data files (*.txt *.tsv *.dat);;All files (*)";

}  // namespace

ModelControls::ModelControls(PlotsServices services, QWidget* parent)
    : QWidget(parent),
      original_(std::make_shared<PcaResult>()),
      shown_(original_),
      services_(std::move(services)) {
  components_ = new QSpinBox(this);
  components_->setObjectName(QStringLiteral("componentsKept"));
  rule_ = new QLabel(this);
  rule_->setObjectName(QStringLiteral("componentsRule"));
  rule_->setWordWrap(true);
  flip_ = new QToolButton(this);
  flip_->setObjectName(QStringLiteral("flipSigns"));
  flip_->setText(QStringLiteral("Flip sign"));
  flip_->setToolTip(QStringLiteral(
      "Reverse the sign of a factor's scores and loadings in every plot; the report is unchanged"));
  flip_->setPopupMode(QToolButton::InstantPopup);
  flipMenu_ = new QMenu(flip_);
  flip_->setMenu(flipMenu_);
  save_ = new QPushButton(QStringLiteral("Save model…"), this);
  save_->setObjectName(QStringLiteral("saveModel"));
  apply_ = new QPushButton(QStringLiteral("Apply model…"), this);
  apply_->setObjectName(QStringLiteral("applyModel"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("Components kept"), this));
  row->addWidget(components_);
  row->addWidget(rule_, 1);
  row->addWidget(flip_);
  row->addWidget(save_);
  row->addWidget(apply_);

  connect(components_, &QSpinBox::valueChanged, this, [this] {
    if (filling_) return;
    recompute();
    emit outliersChanged();
  });
  connect(save_, &QPushButton::clicked, this, &ModelControls::saveModel);
  connect(apply_, &QPushButton::clicked, this, &ModelControls::applyModel);
}

void ModelControls::setResult(const PcaResult& result) {
  original_ = std::make_shared<const PcaResult>(result);
  flips_.assign(static_cast<std::size_t>(std::max(result.FactorRows(), 0)), false);
  prediction_.reset();
  ruleChoice_.reset();
  const auto reason = OutliersUnavailable(result);
  reason_ = reason ? QString::fromStdString(*reason) : QString();
  filling_ = true;
  if (!reason) {
    ruleChoice_ = ComputeOutliers(result, std::nullopt).Components;
    // Up to the rank, and no further than the factors whose scores it holds.
    components_->setRange(1, std::min(EigenRank(ResultEigenvalues(result)), result.FactorRows()));
    components_->setValue(ruleChoice_->count);
  } else {
    components_->setRange(0, 0);
  }
  filling_ = false;
  enableControls();

  flipMenu_->clear();
  for (int f = 1; f <= result.FactorRows(); ++f) {
    QAction* action = flipMenu_->addAction(DecodeBytes(result.FactorNames[f]));
    action->setObjectName(QStringLiteral("flipF%1").arg(f));
    action->setCheckable(true);
    connect(action, &QAction::toggled, this, [this, f](bool on) {
      flips_[f - 1] = on;
      reflip();
      emit signsChanged();
    });
  }
  recompute();
  reflip();
}

void ModelControls::recompute() {
  outliers_.reset();
  if (!reason_.isEmpty()) {
    rule_->setText(reason_);
    return;
  }
  const int chosen = components_->value();
  // The rule's own count is reported as the rule, not as the user's choice.
  outliers_ = ComputeOutliers(
      *original_, chosen == ruleChoice_->count ? std::nullopt : std::optional<int>(chosen));
  QString text = QString::fromStdString(outliers_->Components.rule);
  if (chosen != ruleChoice_->count) {
    text += QStringLiteral("; the rule (%1) gives %2")
                .arg(QString::fromStdString(ruleChoice_->rule))
                .arg(ruleChoice_->count);
  }
  rule_->setText(text);
}

void ModelControls::reflip() {
  shown_ = anyFlipped() ? std::make_shared<const PcaResult>(FlipFactorSigns(*original_, flips_))
                        : original_;
}

void ModelControls::enableControls() {
  // A prediction is the model's, not the result's: what would change the
  // result waits until the window is back to it.
  const bool own = !prediction_;
  components_->setEnabled(own && reason_.isEmpty());
  flip_->setEnabled(own && original_->NumVars > 0);
  save_->setEnabled(own && HasPlots(*original_));
  apply_->setEnabled(HasPlots(*original_));
}

void ModelControls::endPrediction() {
  if (!prediction_) return;
  prediction_.reset();
  enableControls();
  emit predictionChanged();
}

bool ModelControls::anyFlipped() const {
  return std::find(flips_.begin(), flips_.end(), true) != flips_.end();
}

QString ModelControls::flipNote() const {
  QStringList names;
  for (std::size_t f = 0; f < flips_.size(); ++f) {
    if (flips_[f]) names << DecodeBytes(original_->FactorNames[f + 1]);
  }
  return names.join(QStringLiteral(", "));
}

void ModelControls::saveModel() {
  // A model needs its limits, which need T² and Q to have a meaning.
  if (original_->Preprocessing && !outliers_) {
    services_.message(this, reason_);
    return;
  }
  SavedModel model;
  try {
    // Refused before a file is asked for: a classic run has nothing to save.
    model = ModelFromResult(*original_, outliers_ ? outliers_->Components : ComponentChoice{});
  } catch (const std::exception& error) {
    services_.message(this, QString::fromStdString(error.what()));
    return;
  }
  // Beside the data it was made from, named after them.
  const QString name =
      SuggestedFileName(*original_, QStringLiteral("model"), QStringLiteral("json"));
  const QString data = QString::fromStdString(original_->DataPath);
  const QString suggested = data.isEmpty() ? name : QFileInfo(data).dir().filePath(name);
  emit suggesting(suggested);
  const QString path =
      services_.saveFile(this, QStringLiteral("Save model"), kModelFilter, suggested);
  if (path.isEmpty()) return;
  try {
    // Under the rules of every output: never over the data it was made from.
    const std::string target = path.toStdString();
    OutputSet outputs;
    if (!original_->DataPath.empty()) outputs.AddInput(original_->DataPath, "data file");
    outputs.Plan(target, OutputRole::Model);
    outputs.Check();
    SaveModel(model, target, &outputs);
    outputs.Commit();
  } catch (const std::exception& error) {
    services_.message(this, QString::fromStdString(error.what()));
  }
}

void ModelControls::applyModel() {
  const QString path = services_.openFile(this, QStringLiteral("Apply model"), kModelFilter);
  if (path.isEmpty()) return;
  // The model is read first: a file that is no model stops before the data are asked for.
  auto model = std::make_shared<SavedModel>();
  try {
    *model = LoadModel(path.toStdString());
  } catch (const std::exception& error) {
    services_.message(this, QString::fromStdString(error.what()));
    return;
  }
  // No file: the samples the calculation read.
  const QString dataPath = services_.openFile(this, QStringLiteral("Data to score"), kDataFilter);
  // The read and the scoring are core work, run where the services run it; what
  // they make is taken only here, on the window thread, and only if it is whole.
  auto scored = std::make_shared<std::optional<Prediction>>();
  auto readFailed = std::make_shared<bool>(false);
  auto work = [model, path, dataPath, scored, readFailed, original = original_,
               reader = services_.readData](const Progress& progress) {
    DataSet data;
    if (dataPath.isEmpty()) {
      data = SamplesOfResult(*original);
    } else {
      data.DataPath = dataPath.toStdString();
      *readFailed = true;
      reader(data, progress);
      *readFailed = false;
    }
    *scored = Predict(*model, path, data);
  };
  auto done = [self = QPointer<ModelControls>(this), scored, readFailed, dataPath](
                  bool cancelled, std::exception_ptr error) {
    if (!self || cancelled) return;
    if (error) {
      // Whatever was shown stays as it was.
      QString why;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        why = QString::fromStdString(e.what());
      }
      // Not every reader's message names the file; the user must know which.
      if (*readFailed && !why.contains(dataPath))
        why = QStringLiteral("Cannot read data file \"%1\": %2").arg(dataPath, why);
      self->services_.message(self, why);
      return;
    }
    self->prediction_ = std::move(*scored);
    self->enableControls();
    emit self->predictionChanged();
  };
  if (!services_.runStep(QStringLiteral("Scoring new samples\u2026"), std::move(work),
                         std::move(done)))
    services_.message(this, QStringLiteral("Another command is running; apply the model when "
                                           "it has ended."));
}

}  // namespace vantor
