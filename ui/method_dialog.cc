#include "ui/method_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>
#include <string>

#include "analysis/compute/method_words.h"
#include "analysis/compute/pca_options.h"
#include "data/regional.h"
#include "data/value_text.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// A refused choice keeps the dialog open; its box names the dialog.
QString ErrorCaption() {
  return MessageCaption(QStringLiteral("Method"));
}

// Typed in the regional notation, so shown in it too.
QString RegionalNumber(double value) {
  // Fifteen significant digits hide binary rounding noise: 0.1 shows as 0.1, where seventeen would
  // show 0.10000000000000001. QString::number writes a point in any locale, so the replacement
  // below finds it.
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), QLatin1Char(RegionalDecimalSeparator()));
  return text;
}

// An unset result means the text could not be read as a number; both callers test for that before
// using the value.
std::optional<double> ReadRegionalNumber(const QLineEdit* edit) {
  return RegionalTextToReal(edit->text().toStdString(), RegionalDecimalSeparator());
}

QRadioButton* AddRadio(QWidget* parent, QLayout* layout, QButtonGroup* group, const QString& text,
                       const char* name) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(QLatin1String(name));
  // Membership in the group makes the buttons exclusive, so one placed in a nested row still
  // belongs to its set.
  group->addButton(button);
  layout->addWidget(button);
  return button;
}

// A table's label as a control's text.
template <typename E, std::size_t N>
QString Label(const Word<E> (&words)[N], E value) {
  const std::string_view label = WordOf(words, value).label;
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QLineEdit* AddEdit(QWidget* parent, QBoxLayout* layout, const char* name) {
  // The Qt parent owns the widget; the pointers kept in the dialog's fields are for access only
  // and must not be deleted.
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  layout->addWidget(edit);
  return edit;
}

}  // namespace

MethodDialog::MethodDialog(const AnalysisChoice& current, QWidget* parent)
    : QDialog(parent), chosen_(current) {
  setWindowTitle(QStringLiteral("Method"));
  setObjectName(QStringLiteral("methodDialog"));
  const Method shown = current.method.value_or(Method{});
  auto* layout = new QVBoxLayout(this);

  auto* normBox = new QGroupBox(QStringLiteral("Sample normalisation"), this);
  auto* normLayout = new QVBoxLayout(normBox);
  auto* normGroup = new QButtonGroup(this);
  normNone_ = AddRadio(normBox, normLayout, normGroup, Label(kNormWords, Method::SampleNorm::None),
                       "normNone");
  normTotal_ = AddRadio(normBox, normLayout, normGroup,
                        Label(kNormWords, Method::SampleNorm::Total), "normTotal");
  normSum_ = AddRadio(normBox, normLayout, normGroup, Label(kNormWords, Method::SampleNorm::SumOf),
                      "normSum");
  normVariables_ = AddEdit(normBox, normLayout, "normVariables");
  normVariables_->setPlaceholderText(QStringLiteral("names, separated by commas"));
  normTic_ = AddRadio(normBox, normLayout, normGroup, Label(kNormWords, Method::SampleNorm::Tic),
                      "normTic");
  layout->addWidget(normBox);

  auto* transformBox = new QGroupBox(QStringLiteral("Transform"), this);
  transformBox->setObjectName(QStringLiteral("transformBox"));
  auto* transformLayout = new QVBoxLayout(transformBox);
  auto* transformGroup = new QButtonGroup(this);
  transformNone_ = AddRadio(transformBox, transformLayout, transformGroup,
                            Label(kTransformWords, Method::Transform::None), "transformNone");
  transformSqrt_ = AddRadio(transformBox, transformLayout, transformGroup,
                            Label(kTransformWords, Method::Transform::Sqrt), "transformSqrt");
  auto* logRow = new QHBoxLayout;
  transformLog_ = AddRadio(transformBox, logRow, transformGroup,
                           Label(kTransformWords, Method::Transform::Log), "transformLog");
  logOffset_ = AddEdit(transformBox, logRow, "logOffset");
  transformLayout->addLayout(logRow);
  layout->addWidget(transformBox);

  auto* sdRow = new QHBoxLayout;
  sdLimitEnabled_ = new QCheckBox(QStringLiteral("drop variables with S.D. below"), this);
  sdLimitEnabled_->setObjectName(QStringLiteral("sdLimitEnabled"));
  sdLimitEnabled_->setToolTip(QStringLiteral("Unticked, only constant variables are dropped"));
  sdRow->addWidget(sdLimitEnabled_);
  sdLimit_ = AddEdit(this, sdRow, "sdLimit");
  layout->addLayout(sdRow);

  auto* form = new QFormLayout;
  scaling_ = new QComboBox(this);
  scaling_->setObjectName(QStringLiteral("scaling"));
  for (const Word<Method::Scaling>& w : kScalingWords)
    scaling_->addItem(Label(kScalingWords, w.value), static_cast<int>(w.value));
  form->addRow(QStringLiteral("Scaling"), scaling_);
  layout->addLayout(form);
  centre_ = new QCheckBox(Label(kCentreWords, true), this);
  centre_->setObjectName(QStringLiteral("centre"));
  centre_->setToolTip(QStringLiteral("Subtract each variable's centre before scaling"));
  layout->addWidget(centre_);

  auto* eigenBox = new QGroupBox(QStringLiteral("Decomposition"), this);
  auto* eigenLayout = new QVBoxLayout(eigenBox);
  auto* eigenGroup = new QButtonGroup(this);
  eigenPrecise_ = AddRadio(eigenBox, eigenLayout, eigenGroup,
                           Label(kSolverWords, Decomposition::Solver::Precise), "eigenPrecise");
  eigenClassic_ = AddRadio(eigenBox, eigenLayout, eigenGroup,
                           Label(kSolverWords, Decomposition::Solver::Classic), "eigenClassic");
  layout->addWidget(eigenBox);

  auto* bottom = new QHBoxLayout;
  classicPreset_ = new QPushButton(QStringLiteral("Classic"), this);
  classicPreset_->setObjectName(QStringLiteral("classicPreset"));
  classicPreset_->setToolTip(QStringLiteral("Back to the classic path, without a method"));
  classicPreset_->setAutoDefault(false);
  bottom->addWidget(classicPreset_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->setObjectName(QStringLiteral("buttons"));
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);

  normNone_->setChecked(shown.norm == Method::SampleNorm::None);
  normTotal_->setChecked(shown.norm == Method::SampleNorm::Total);
  normSum_->setChecked(shown.norm == Method::SampleNorm::SumOf);
  normTic_->setChecked(shown.norm == Method::SampleNorm::Tic);
  QStringList names;
  for (const std::string& name : shown.normVariables)
    names << DecodeBytes(name);
  normVariables_->setText(names.join(QStringLiteral(", ")));
  transformNone_->setChecked(shown.transform == Method::Transform::None);
  transformSqrt_->setChecked(shown.transform == Method::Transform::Sqrt);
  transformLog_->setChecked(shown.transform == Method::Transform::Log);
  logOffset_->setText(RegionalNumber(shown.logOffset));
  sdLimitEnabled_->setChecked(shown.sdLimit.has_value());
  sdLimit_->setText(RegionalNumber(shown.sdLimit.value_or(kCalculateSDLimit)));
  scaling_->setCurrentIndex(scaling_->findData(static_cast<int>(shown.scaling)));
  centre_->setChecked(shown.centre);
  const Decomposition::Solver solver = current.decomposition.solver;
  eigenPrecise_->setChecked(solver == Decomposition::Solver::Precise);
  eigenClassic_->setChecked(solver == Decomposition::Solver::Classic);

  for (QRadioButton* radio :
       {normNone_, normTotal_, normSum_, normTic_, transformNone_, transformSqrt_, transformLog_})
    connect(radio, &QRadioButton::toggled, this, &MethodDialog::UpdateEnabled);
  connect(sdLimitEnabled_, &QCheckBox::toggled, this, &MethodDialog::UpdateEnabled);
  connect(scaling_, &QComboBox::currentIndexChanged, this, &MethodDialog::UpdateEnabled);
  connect(classicPreset_, &QPushButton::clicked, this, &MethodDialog::ChooseClassic);
  connect(buttons_, &QDialogButtonBox::accepted, this, &MethodDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &MethodDialog::reject);
  UpdateEnabled();
}

void MethodDialog::SetMessageDisplay(MessageDisplay* display) {
  // Null brings back the dialog's own boxes, so display_ can be used without a check. A display
  // passed in must live as long as the dialog may use it.
  display_ = display != nullptr ? display : &boxes_;
}

void MethodDialog::UpdateEnabled() {
  const bool poisson =
      scaling_->currentData().toInt() == static_cast<int>(Method::Scaling::Poisson);
  findChild<QGroupBox*>(QStringLiteral("transformBox"))->setEnabled(!poisson);
  const bool centreOnly =
      scaling_->currentData().toInt() == static_cast<int>(Method::Scaling::Centre);
  if (centreOnly) centre_->setChecked(true);
  centre_->setEnabled(!centreOnly);
  normVariables_->setEnabled(normSum_->isChecked());
  logOffset_->setEnabled(transformLog_->isChecked());
  sdLimit_->setEnabled(sdLimitEnabled_->isChecked());
}

std::optional<AnalysisChoice> MethodDialog::ChoiceOfControls() {
  Method method;
  if (normTotal_->isChecked()) method.norm = Method::SampleNorm::Total;
  if (normTic_->isChecked()) method.norm = Method::SampleNorm::Tic;
  if (normSum_->isChecked()) {
    method.norm = Method::SampleNorm::SumOf;
    for (const QString& name : normVariables_->text().split(QLatin1Char(',')))
      if (!name.trimmed().isEmpty()) method.normVariables.push_back(name.trimmed().toStdString());
    if (method.normVariables.empty()) {
      display_->ShowError(
          ErrorCaption(),
          QStringLiteral(
              "Name at least one variable to sum, separated by commas, or choose another "
              "normalisation"));
      return std::nullopt;
    }
  }

  method.scaling = static_cast<Method::Scaling>(scaling_->currentData().toInt());
  if (method.scaling != Method::Scaling::Poisson) {
    if (transformSqrt_->isChecked()) method.transform = Method::Transform::Sqrt;
    if (transformLog_->isChecked()) {
      const std::optional<double> offset = ReadRegionalNumber(logOffset_);
      if (!offset || !(*offset > 0)) {
        display_->ShowError(ErrorCaption(),
                            QStringLiteral("The log offset c must be a number greater than 0, "
                                           "not \"%1\"")
                                .arg(logOffset_->text()));
        return std::nullopt;
      }
      method.transform = Method::Transform::Log;
      method.logOffset = *offset;
    }
  }

  if (sdLimitEnabled_->isChecked()) {
    const std::optional<double> limit = ReadRegionalNumber(sdLimit_);
    if (!limit || !(*limit >= 0)) {
      display_->ShowError(
          ErrorCaption(),
          QStringLiteral("The S.D. limit must be a number of at least 0, not \"%1\"")
              .arg(sdLimit_->text()));
      return std::nullopt;
    }
    method.sdLimit = *limit;
  }

  method.centre = centre_->isChecked();
  try {
    CheckMethod(method);
  } catch (const PreprocessError& e) {
    display_->ShowError(ErrorCaption(), QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  AnalysisChoice choice{method, {}};
  choice.decomposition.solver =
      eigenClassic_->isChecked() ? Decomposition::Solver::Classic : Decomposition::Solver::Precise;
  return choice;
}

void MethodDialog::accept() {
  std::optional<AnalysisChoice> choice = ChoiceOfControls();
  if (!choice) return;
  chosen_ = std::move(*choice);
  QDialog::accept();
}

void MethodDialog::ChooseClassic() {
  chosen_ = AnalysisChoice{};
  QDialog::accept();
}

bool ExecMethodDialog(QWidget* parent, AnalysisChoice& choice, MessageDisplay& display) {
  MethodDialog dialog(choice, parent);
  dialog.SetMessageDisplay(&display);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.chosen();
  return true;
}

// A table's brief word of the summary; empty for a value the summary leaves out.
template <typename E, std::size_t N>
void AddBrief(QStringList& words, const Word<E> (&table)[N], E value) {
  const std::string_view brief = WordOf(table, value).brief;
  if (!brief.empty())
    words << QString::fromUtf8(brief.data(), static_cast<qsizetype>(brief.size()));
}

QString SummariseMethod(const AnalysisChoice& choice) {
  if (!choice.method) return QStringLiteral("Classic");
  const Method& method = *choice.method;
  QStringList words;
  AddBrief(words, kNormWords, method.norm);
  if (method.norm == Method::SampleNorm::SumOf)
    words.back() += QStringLiteral(" %1").arg(method.normVariables.size());
  AddBrief(words, kTransformWords, method.transform);
  AddBrief(words, kScalingWords, method.scaling);
  AddBrief(words, kCentreWords, method.centre);
  AddBrief(words, kSolverWords, choice.decomposition.solver);
  QString summary = words.join(QStringLiteral(", "));
  summary[0] = summary[0].toUpper();
  return summary;
}

QString DescribeMethodChoice(const AnalysisChoice& choice) {
  if (!choice.method) return QStringLiteral("Classic path: no method");
  QStringList lines;
  for (const std::string& line : DescribeMethod(*choice.method, choice.decomposition))
    lines << DecodeBytes(line).replace(QLatin1Char('\t'), QStringLiteral(": "));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace vantor
