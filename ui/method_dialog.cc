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

#include "analysis/compute/pca_options.h"
#include "data/regional.h"
#include "data/value_text.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// Typed in the regional notation, so shown in it too.
QString RegionalNumber(double value) {
  QString text = QString::number(value, 'g', 15);
  text.replace(QLatin1Char('.'), QLatin1Char(RegionalDecimalSeparator()));
  return text;
}

std::optional<double> ReadRegionalNumber(const QLineEdit* edit) {
  return RegionalTextToReal(edit->text().toStdString(), RegionalDecimalSeparator());
}

QRadioButton* AddRadio(QWidget* parent, QLayout* layout, QButtonGroup* group, const QString& text,
                       const char* name) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(QLatin1String(name));
  group->addButton(button);
  layout->addWidget(button);
  return button;
}

QLineEdit* AddEdit(QWidget* parent, QBoxLayout* layout, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  layout->addWidget(edit);
  return edit;
}

}  // namespace

MethodDialog::MethodDialog(const std::optional<Method>& current, QWidget* parent)
    : QDialog(parent), chosen_(current) {
  setWindowTitle(QStringLiteral("Method"));
  setObjectName(QStringLiteral("methodDialog"));
  const Method shown = current.value_or(Method{});
  auto* layout = new QVBoxLayout(this);

  auto* normBox = new QGroupBox(QStringLiteral("Sample normalisation"), this);
  auto* normLayout = new QVBoxLayout(normBox);
  auto* normGroup = new QButtonGroup(this);
  normNone_ = AddRadio(normBox, normLayout, normGroup, QStringLiteral("None"), "normNone");
  normTotal_ =
      AddRadio(normBox, normLayout, normGroup, QStringLiteral("Total ion count"), "normTotal");
  normSum_ =
      AddRadio(normBox, normLayout, normGroup, QStringLiteral("Sum of variables:"), "normSum");
  normVariables_ = AddEdit(normBox, normLayout, "normVariables");
  normVariables_->setPlaceholderText(QStringLiteral("names, separated by commas"));
  layout->addWidget(normBox);

  auto* transformBox = new QGroupBox(QStringLiteral("Transform"), this);
  transformBox->setObjectName(QStringLiteral("transformBox"));
  auto* transformLayout = new QVBoxLayout(transformBox);
  auto* transformGroup = new QButtonGroup(this);
  transformNone_ = AddRadio(transformBox, transformLayout, transformGroup, QStringLiteral("None"),
                            "transformNone");
  transformSqrt_ = AddRadio(transformBox, transformLayout, transformGroup,
                            QStringLiteral("Square root"), "transformSqrt");
  auto* logRow = new QHBoxLayout;
  transformLog_ = AddRadio(transformBox, logRow, transformGroup,
                           QStringLiteral("Log10(x + c), c ="), "transformLog");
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
  const std::pair<const char*, Method::Scaling> scalings[] = {
      {"Unit variance (auto-scaling)", Method::Scaling::Unit},
      {"Centring only", Method::Scaling::Centre},
      {"Pareto", Method::Scaling::Pareto},
      {"Root mean", Method::Scaling::RootMean},
      {"Poisson", Method::Scaling::Poisson},
  };
  for (const auto& [text, scaling] : scalings)
    scaling_->addItem(QString::fromLatin1(text), static_cast<int>(scaling));
  form->addRow(QStringLiteral("Scaling"), scaling_);
  layout->addLayout(form);

  auto* eigenBox = new QGroupBox(QStringLiteral("Decomposition"), this);
  auto* eigenLayout = new QVBoxLayout(eigenBox);
  auto* eigenGroup = new QButtonGroup(this);
  eigenPrecise_ =
      AddRadio(eigenBox, eigenLayout, eigenGroup, QStringLiteral("Precise"), "eigenPrecise");
  eigenClassic_ =
      AddRadio(eigenBox, eigenLayout, eigenGroup, QStringLiteral("Classic Jacobi"), "eigenClassic");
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
  eigenPrecise_->setChecked(shown.eigen == Method::Eigen::Precise);
  eigenClassic_->setChecked(shown.eigen == Method::Eigen::Classic);

  for (QRadioButton* radio :
       {normNone_, normTotal_, normSum_, transformNone_, transformSqrt_, transformLog_})
    connect(radio, &QRadioButton::toggled, this, &MethodDialog::UpdateEnabled);
  connect(sdLimitEnabled_, &QCheckBox::toggled, this, &MethodDialog::UpdateEnabled);
  connect(scaling_, &QComboBox::currentIndexChanged, this, &MethodDialog::UpdateEnabled);
  connect(classicPreset_, &QPushButton::clicked, this, &MethodDialog::ChooseClassic);
  connect(buttons_, &QDialogButtonBox::accepted, this, &MethodDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &MethodDialog::reject);
  UpdateEnabled();
}

void MethodDialog::SetMessageDisplay(MessageDisplay* display) {
  display_ = display != nullptr ? display : &boxes_;
}

void MethodDialog::UpdateEnabled() {
  const bool poisson =
      scaling_->currentData().toInt() == static_cast<int>(Method::Scaling::Poisson);
  findChild<QGroupBox*>(QStringLiteral("transformBox"))->setEnabled(!poisson);
  normVariables_->setEnabled(normSum_->isChecked());
  logOffset_->setEnabled(transformLog_->isChecked());
  sdLimit_->setEnabled(sdLimitEnabled_->isChecked());
}

std::optional<Method> MethodDialog::MethodOfControls() {
  Method method;
  if (normTotal_->isChecked()) method.norm = Method::SampleNorm::Total;
  if (normSum_->isChecked()) {
    method.norm = Method::SampleNorm::SumOf;
    for (const QString& name : normVariables_->text().split(QLatin1Char(',')))
      if (!name.trimmed().isEmpty()) method.normVariables.push_back(name.trimmed().toStdString());
    if (method.normVariables.empty()) {
      display_->ShowError(QStringLiteral(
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
        display_->ShowError(QStringLiteral("The log offset c must be a number greater than 0, "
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
          QStringLiteral("The S.D. limit must be a number of at least 0, not \"%1\"")
              .arg(sdLimit_->text()));
      return std::nullopt;
    }
    method.sdLimit = *limit;
  }

  method.eigen = eigenClassic_->isChecked() ? Method::Eigen::Classic : Method::Eigen::Precise;
  return method;
}

void MethodDialog::accept() {
  std::optional<Method> method = MethodOfControls();
  if (!method) return;
  chosen_ = std::move(method);
  QDialog::accept();
}

void MethodDialog::ChooseClassic() {
  chosen_.reset();
  QDialog::accept();
}

bool ExecMethodDialog(QWidget* parent, std::optional<Method>& choice, MessageDisplay& display) {
  MethodDialog dialog(choice, parent);
  dialog.SetMessageDisplay(&display);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.chosen();
  return true;
}

QString SummariseMethod(const std::optional<Method>& choice) {
  if (!choice) return QStringLiteral("Classic");
  QStringList words;
  if (choice->norm == Method::SampleNorm::Total) words << QStringLiteral("total");
  if (choice->norm == Method::SampleNorm::SumOf)
    words << QStringLiteral("sum of %1").arg(choice->normVariables.size());
  if (choice->transform == Method::Transform::Sqrt) words << QStringLiteral("sqrt");
  if (choice->transform == Method::Transform::Log) words << QStringLiteral("log");
  switch (choice->scaling) {
    case Method::Scaling::Unit:
      words << QStringLiteral("unit variance");
      break;
    case Method::Scaling::Centre:
      words << QStringLiteral("centred");
      break;
    case Method::Scaling::Pareto:
      words << QStringLiteral("Pareto");
      break;
    case Method::Scaling::RootMean:
      words << QStringLiteral("root mean");
      break;
    case Method::Scaling::Poisson:
      words << QStringLiteral("Poisson");
      break;
  }
  words << (choice->eigen == Method::Eigen::Precise ? QStringLiteral("precise")
                                                    : QStringLiteral("classic Jacobi"));
  QString summary = words.join(QStringLiteral(", "));
  summary[0] = summary[0].toUpper();
  return summary;
}

QString DescribeMethodChoice(const std::optional<Method>& choice) {
  if (!choice) return QStringLiteral("Classic path: no method");
  QStringList lines;
  for (const std::string& line : DescribeMethod(*choice))
    lines << DecodeBytes(line).replace(QLatin1Char('\t'), QStringLiteral(": "));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace vantor
