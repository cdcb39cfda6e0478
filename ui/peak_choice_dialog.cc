#include "ui/peak_choice_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "data/regional.h"
#include "data/value_text.h"

namespace vantor {

namespace {

// A refused choice keeps the dialog open; its box names the dialog.
QString ErrorCaption() {
  return MessageCaption(QStringLiteral("Peaks"));
}

// The spin box needs a bound; this one lies far beyond any table the window shows.
constexpr int kMostAutoPeaks = 100000;

QString RegionalNumber(double value) {
  QString text = QString::number(value, 'g', 10);
  text.replace(QLatin1Char('.'), QLatin1Char(RegionalDecimalSeparator()));
  return text;
}

std::optional<double> ReadRegionalNumber(const QString& text) {
  return RegionalTextToReal(text.trimmed().toStdString(), RegionalDecimalSeparator());
}

QRadioButton* AddRadio(QWidget* parent, QButtonGroup* group, const QString& text,
                       const char* name) {
  auto* button = new QRadioButton(text, parent);
  button->setObjectName(QLatin1String(name));
  group->addButton(button);
  return button;
}

QString ListText(const std::vector<double>& peaks) {
  QStringList lines;
  for (double mz : peaks)
    lines << RegionalNumber(mz);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

PeakChoiceDialog::PeakChoiceDialog(const PeakChoice& current, PeakSuggestion suggestion,
                                   QWidget* parent)
    : QDialog(parent), chosen_(current), suggestion_(std::move(suggestion)) {
  setWindowTitle(QStringLiteral("Peaks"));
  setObjectName(QStringLiteral("peakChoiceDialog"));
  auto* layout = new QVBoxLayout(this);

  auto* peaksBox = new QGroupBox(QStringLiteral("Peaks"), this);
  auto* peaksLayout = new QVBoxLayout(peaksBox);
  auto* kindGroup = new QButtonGroup(this);

  auto* fileRow = new QHBoxLayout;
  kindFile_ = AddRadio(peaksBox, kindGroup, QStringLiteral("From a list file"), "kindFile");
  fileRow->addWidget(kindFile_);
  peakFile_ = new QLineEdit(peaksBox);
  peakFile_->setObjectName(QStringLiteral("peakFile"));
  peakFile_->setPlaceholderText(QStringLiteral("one m/z a line"));
  fileRow->addWidget(peakFile_);
  browse_ = new QPushButton(QStringLiteral("Browse..."), peaksBox);
  browse_->setObjectName(QStringLiteral("browsePeakFile"));
  browse_->setAutoDefault(false);
  fileRow->addWidget(browse_);
  peaksLayout->addLayout(fileRow);

  auto* autoRow = new QHBoxLayout;
  kindAuto_ = AddRadio(peaksBox, kindGroup, QStringLiteral("The largest of the mean spectrum:"),
                       "kindAuto");
  autoRow->addWidget(kindAuto_);
  autoCount_ = new QSpinBox(peaksBox);
  autoCount_->setObjectName(QStringLiteral("autoCount"));
  autoCount_->setRange(1, kMostAutoPeaks);
  autoRow->addWidget(autoCount_);
  autoRow->addWidget(new QLabel(QStringLiteral("peaks"), peaksBox));
  showList_ = new QPushButton(QStringLiteral("Show the list"), peaksBox);
  showList_->setObjectName(QStringLiteral("showAutoList"));
  showList_->setAutoDefault(false);
  showList_->setToolTip(QStringLiteral("Pick the peaks now, to see and edit them"));
  autoRow->addWidget(showList_);
  autoRow->addStretch();
  peaksLayout->addLayout(autoRow);
  autoList_ = new QPlainTextEdit(peaksBox);
  autoList_->setObjectName(QStringLiteral("autoList"));
  autoList_->setPlaceholderText(
      QStringLiteral("Left empty, the peaks are picked when the file is read"));
  peaksLayout->addWidget(autoList_);

  kindUnit_ = AddRadio(peaksBox, kindGroup, QStringLiteral("Unit-mass bins (n - 0.5 to n + 0.5)"),
                       "kindUnit");
  peaksLayout->addWidget(kindUnit_);
  layout->addWidget(peaksBox);

  auto* form = new QFormLayout;
  auto* toleranceRow = new QHBoxLayout;
  tolerance_ = new QLineEdit(this);
  tolerance_->setObjectName(QStringLiteral("tolerance"));
  toleranceRow->addWidget(tolerance_);
  toleranceUnit_ = new QComboBox(this);
  toleranceUnit_->setObjectName(QStringLiteral("toleranceUnit"));
  toleranceUnit_->addItem(QStringLiteral("Da"), false);
  toleranceUnit_->addItem(QStringLiteral("ppm"), true);
  toleranceRow->addWidget(toleranceUnit_);
  form->addRow(QStringLiteral("Window half-width \u00b1"), toleranceRow);
  auto* valueRow = new QHBoxLayout;
  auto* valueGroup = new QButtonGroup(this);
  valueSum_ = AddRadio(this, valueGroup, QStringLiteral("sum"), "valueSum");
  valueMax_ = AddRadio(this, valueGroup, QStringLiteral("maximum"), "valueMax");
  valueRow->addWidget(valueSum_);
  valueRow->addWidget(valueMax_);
  valueRow->addStretch();
  form->addRow(QStringLiteral("A window's value"), valueRow);
  layout->addLayout(form);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->setObjectName(QStringLiteral("buttons"));
  layout->addWidget(buttons_);

  kindFile_->setChecked(current.kind == PeakChoice::Kind::File);
  kindAuto_->setChecked(current.kind == PeakChoice::Kind::Auto);
  kindUnit_->setChecked(current.kind == PeakChoice::Kind::Unit);
  peakFile_->setText(QString::fromStdString(current.file));
  autoCount_->setValue(current.count);
  autoList_->setPlainText(ListText(current.editedPeaks));
  tolerance_->setText(RegionalNumber(current.tolerance.value));
  toleranceUnit_->setCurrentIndex(current.tolerance.ppm ? 1 : 0);
  valueSum_->setChecked(current.value != PeakValue::Max);
  valueMax_->setChecked(current.value == PeakValue::Max);

  for (QRadioButton* radio : {kindFile_, kindAuto_, kindUnit_})
    connect(radio, &QRadioButton::toggled, this, &PeakChoiceDialog::UpdateEnabled);
  connect(browse_, &QPushButton::clicked, this, &PeakChoiceDialog::BrowsePeakFile);
  connect(showList_, &QPushButton::clicked, this, &PeakChoiceDialog::ShowAutoList);
  connect(buttons_, &QDialogButtonBox::accepted, this, &PeakChoiceDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &PeakChoiceDialog::reject);
  UpdateEnabled();
}

void PeakChoiceDialog::SetMessageDisplay(MessageDisplay* display) {
  display_ = display != nullptr ? display : &boxes_;
}

void PeakChoiceDialog::UpdateEnabled() {
  const bool file = kindFile_->isChecked();
  const bool automatic = kindAuto_->isChecked();
  peakFile_->setEnabled(file);
  browse_->setEnabled(file);
  autoCount_->setEnabled(automatic);
  showList_->setEnabled(automatic && suggestion_.pickAuto != nullptr);
  autoList_->setEnabled(automatic);
}

void PeakChoiceDialog::BrowsePeakFile() {
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Peak list"),
                                                      QFileInfo(peakFile_->text()).absolutePath(),
                                                      QStringLiteral("*.txt;;*.*"));
  if (!chosen.isEmpty()) peakFile_->setText(QFileInfo(chosen).absoluteFilePath());
}

std::optional<double> PeakChoiceDialog::Tolerance() {
  const std::optional<double> tolerance = ReadRegionalNumber(tolerance_->text());
  if (!tolerance || !(*tolerance > 0)) {
    display_->ShowError(
        ErrorCaption(),
        QStringLiteral("The window half-width must be a number greater than 0, not \"%1\"")
            .arg(tolerance_->text()));
    return std::nullopt;
  }
  return tolerance;
}

void PeakChoiceDialog::ShowAutoList() {
  if (suggestion_.pickAuto == nullptr) return;
  const std::optional<double> tolerance = Tolerance();
  if (!tolerance) return;
  PeakChoice asked = chosen_;
  asked.kind = PeakChoice::Kind::Auto;
  asked.count = autoCount_->value();
  asked.tolerance = {*tolerance, toleranceUnit_->currentData().toBool()};
  asked.value = valueMax_->isChecked() ? PeakValue::Max : PeakValue::Sum;
  asked.editedPeaks.clear();
  try {
    autoList_->setPlainText(ListText(suggestion_.pickAuto(asked)));
  } catch (const std::exception& e) {
    ShowCommandError(*display_, ErrorCaption(), e);
  }
}

std::optional<PeakChoice> PeakChoiceDialog::ChoiceOfControls() {
  PeakChoice choice;
  const std::optional<double> tolerance = Tolerance();
  if (!tolerance) return std::nullopt;
  choice.tolerance = {*tolerance, toleranceUnit_->currentData().toBool()};
  choice.value = valueMax_->isChecked() ? PeakValue::Max : PeakValue::Sum;
  choice.count = autoCount_->value();
  choice.file = peakFile_->text().trimmed().toStdString();

  if (kindUnit_->isChecked()) choice.kind = PeakChoice::Kind::Unit;
  if (kindFile_->isChecked()) {
    choice.kind = PeakChoice::Kind::File;
    const QString file = peakFile_->text().trimmed();
    if (file.isEmpty()) {
      display_->ShowError(ErrorCaption(), QStringLiteral("Choose the file of the peak list"));
      return std::nullopt;
    }
    if (!QFileInfo(file).isFile()) {
      display_->ShowError(ErrorCaption(),
                          QStringLiteral("The peak list %1 is not a file").arg(file));
      return std::nullopt;
    }
  }
  if (kindAuto_->isChecked()) {
    choice.kind = PeakChoice::Kind::Auto;
    const QStringList lines = autoList_->toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].trimmed().isEmpty()) continue;
      const std::optional<double> mz = ReadRegionalNumber(lines[i]);
      if (!mz || !(*mz > 0)) {
        display_->ShowError(
            ErrorCaption(),
            QStringLiteral("Line %1 of the peak list must be an m/z greater than 0, not \"%2\"")
                .arg(i + 1)
                .arg(lines[i].trimmed()));
        return std::nullopt;
      }
      choice.editedPeaks.push_back(*mz);
    }
    std::sort(choice.editedPeaks.begin(), choice.editedPeaks.end());
  }
  return choice;
}

void PeakChoiceDialog::accept() {
  std::optional<PeakChoice> choice = ChoiceOfControls();
  if (!choice) return;
  chosen_ = std::move(*choice);
  QDialog::accept();
}

std::optional<PeakChoice> AskPeakChoice(QWidget* parent, const PeakSuggestion& suggestion,
                                        MessageDisplay& display, const PeakChoice& initial) {
  PeakChoiceDialog dialog(initial, suggestion, parent);
  dialog.SetMessageDisplay(&display);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

}  // namespace vantor
