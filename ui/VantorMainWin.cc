#include "ui/VantorMainWin.h"

#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <string>

#include "data/readers.h"
#include "data/regional.h"
#include "data/value_text.h"
#include "numeric/errors.h"
#include "ui/messages.h"
#include "ui/method_dialog.h"
#include "ui/method_settings.h"
#include "ui/report_loading.h"
#include "ui/text_decoding.h"

#ifdef VANTOR_HAVE_PLOTS
#include "ui/plots/PlotsWindow.h"
#endif

namespace vantor {

namespace {

EInvalidSetting SDLimitError(const std::string& text, char separator) {
  return EInvalidSetting("The S.D. limit \"" + text + "\" is not a number; write it like 0" +
                         separator + "01. Nothing was prepared");
}

QPushButton* MakeButton(QWidget* parent, const char* caption, QRect geometry) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setGeometry(geometry);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* caption, QRect geometry, bool ticked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setGeometry(geometry);
  box->setChecked(ticked);
  return box;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Principal component analysis"));
  // Tahoma 8 pt at 96 dpi is 11 pixels; where it is missing a similar sans font.
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPixelSize(11);
  setFont(font);

  // Created in the order of the members; positions are fixed pixels of the client
  // area, so the controls keep their places when the window is resized.
  RichEdit2 = new QPlainTextEdit(this);
  RichEdit2->setGeometry(24, 240, 497, 241);
  RichEdit2->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit2->setTabChangesFocus(true);  // Tab moves on to the next control

  ButtonReadData = MakeButton(this, "Read data", {527, 14, 75, 25});
  ButtonCalculate = MakeButton(this, "Calculate", {527, 265, 75, 25});
  OpenDialog1 = std::make_unique<FileOpenDialog>();
  cbNormSD = MakeCheckBox(this, "normalise S.D", {527, 242, 97, 17}, true);

  StringGrid1 = new DataGridView(this);
  StringGrid1->setGeometry(24, 14, 497, 211);

  Button1 = MakeButton(this, "Prepare data", {527, 113, 75, 25});

  // The default limit in the notation the box reads: with a comma where the
  // regional settings use one, so that the starting text is itself a number.
  leSDLimit = new QLineEdit(
      QString::fromLatin1(std::string{'0', RegionalDecimalSeparator(), '0', '1'}), this);
  leSDLimit->setGeometry(527, 80, 58, 21);
  leSDLimitLabel = new QLabel(QStringLiteral("S.D. limit"), this);
  leSDLimitLabel->setBuddy(leSDLimit);
  const int labelHeight = leSDLimitLabel->sizeHint().height();
  leSDLimitLabel->setGeometry(527, 80 - 3 - labelHeight, leSDLimitLabel->sizeHint().width(),
                              labelHeight);

  cbLogTransform = MakeCheckBox(this, "log transform", {527, 45, 97, 17}, false);

  ButtonPlots = MakeButton(this, "Plots", {527, 300, 75, 25});
  ButtonPlots->setEnabled(false);

  // Below Plots, where the column was empty, so every older control keeps its place.
  ButtonMethod = new QPushButton(QStringLiteral("Method\u2026"), this);
  ButtonMethod->setGeometry(527, 335, 75, 25);
  MethodLabel = new QLabel(this);
  MethodLabel->setGeometry(527, 363, 90, 60);
  MethodLabel->setWordWrap(true);
  MethodLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MethodChoice = LoadMethodChoice();
  ChooseMethod = [this](std::optional<Method>& choice) {
    return ExecMethodDialog(this, choice, Messages());
  };
  ShowMethodChoice();

  setTabOrder(RichEdit2, ButtonReadData);
  setTabOrder(ButtonReadData, ButtonCalculate);
  setTabOrder(ButtonCalculate, cbNormSD);
  setTabOrder(cbNormSD, StringGrid1);
  setTabOrder(StringGrid1, Button1);
  setTabOrder(Button1, leSDLimit);
  setTabOrder(leSDLimit, cbLogTransform);
  setTabOrder(cbLogTransform, ButtonPlots);
  setTabOrder(ButtonPlots, ButtonMethod);

  connect(ButtonReadData, &QPushButton::clicked, this, &TForm1::ButtonReadDataClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ButtonCalculate, &QPushButton::clicked, this, &TForm1::ButtonCalculateClick);
  connect(ButtonPlots, &QPushButton::clicked, this, &TForm1::ButtonPlotsClick);
  connect(ButtonMethod, &QPushButton::clicked, this, &TForm1::ButtonMethodClick);

  resize(623, 497);
  move(0, 0);
}

TForm1::~TForm1() = default;

void TForm1::SetMessageDisplay(MessageDisplay* display) {
  display_ = display != nullptr ? display : &boxes_;
}

// Runs one command; an error ends it and is shown, and the window goes on.
template <class Command>
void TForm1::RunCommand(Command command) {
  try {
    command();
  } catch (const std::exception& error) {
    ShowCommandError(Messages(), error);
  }
}

void TForm1::ButtonReadDataClick() {
  RunCommand([this] {
    const QString chosen = OpenDialog1->Execute(this);
    if (chosen.isEmpty()) return;
    // The read fills fresh arrays and replaces the data set only when it
    // succeeded, and the path with it: a failed read leaves all as it was.
    const std::string path = QFile::encodeName(chosen).toStdString();
    DataSet read;
    read.DataPath = path;
    ReadOptions reading;
    reading.decimalSeparator = RegionalDecimalSeparator();
    const ReadNotes notes = ReadDataFile(read, reading);
    LoadedData = std::move(read);
    ShowDataInGrid();
    // What the read changed is told after the grid shows the data; the read stands.
    const std::vector<std::string> lines = notes.Describe();
    if (!lines.empty()) {
      QStringList text;
      for (const std::string& line : lines)
        text << DecodeBytes(line);
      Messages().ShowMessage(text.join(QLatin1Char('\n')));
    }
  });
}

void TForm1::Button1Click() {
  RunCommand([this] {
    // A limit that does not read as a number prepares nothing: guessing one
    // could delete every variable.
    const std::string text = leSDLimit->text().toStdString();
    const std::optional<double> limit = RegionalTextToReal(text, RegionalDecimalSeparator());
    if (!limit) throw SDLimitError(text, RegionalDecimalSeparator());
    const PrepareChoice choice{*limit, cbLogTransform->isChecked()};
    RunPrepare(LoadedData, choice, PrepareStepName(choice));
    ShowDataInGrid();
  });
}

void TForm1::ButtonCalculateClick() {
  RunCommand([this] {
    CalculateRequest request;
    request.Pca.NormaliseSD = cbNormSD->isChecked();
    request.Pca.Analysis = MethodChoice;
    PcaComputation computed = Calculation(LoadedData, request);
    if (computed.Outcome == PcaOutcome::NonConvergence) {
      // No report was written: whatever file stands at the path is not this
      // calculation's, so the view keeps what it shows.
      Messages().ShowMessage(QString::fromLatin1(kNonConvergenceMessage));
      return;
    }
    LastResult = std::move(computed.Result);
    ButtonPlots->setEnabled(true);
#ifdef VANTOR_HAVE_PLOTS
    if (Plots) Plots->setResult(*LastResult);
#endif
    RichEdit2->setPlainText(DecodeLines(LoadReportBytes(LoadedData.ReportPath)));
  });
}

void TForm1::ButtonPlotsClick() {
  RunCommand([this] {
#ifdef VANTOR_HAVE_PLOTS
    if (!LastResult) return;
    if (!Plots) {
      Plots = new PlotsWindow(this);
      Plots->setWindowFlag(Qt::Window);
      // Closing the main window ends the program even while the plots are open.
      Plots->setAttribute(Qt::WA_QuitOnClose, false);
      Plots->setResult(*LastResult);
    }
    Plots->show();
    Plots->raise();
    Plots->activateWindow();
#else
    Messages().ShowMessage(QStringLiteral("This build has no plots"));
#endif
  });
}

void TForm1::ButtonMethodClick() {
  RunCommand([this] {
    std::optional<Method> choice = MethodChoice;
    if (!ChooseMethod(choice)) return;
    MethodChoice = std::move(choice);
    SaveMethodChoice(MethodChoice);
    ShowMethodChoice();
  });
}

void TForm1::ShowMethodChoice() {
  MethodLabel->setText(SummariseMethod(MethodChoice));
  MethodLabel->setToolTip(DescribeMethodChoice(MethodChoice));
}

void TForm1::ShowDataInGrid() {
  StringGrid1->gridModel()->ShowData(LoadedData, RegionalDecimalSeparator());
}

}  // namespace vantor
