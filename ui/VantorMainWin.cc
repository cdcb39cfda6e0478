#include "ui/VantorMainWin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTextDocument>
#include <exception>
#include <string>

#include "data/readers.h"
#include "data/regional.h"
#include "data/value_text.h"
#include "numeric/errors.h"
#include "ui/messages.h"
#include "ui/method_dialog.h"
#include "ui/method_settings.h"
#include "ui/report_document.h"
#include "ui/report_loading.h"
#include "ui/report_pager.h"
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

const QString kTitle = QStringLiteral("Principal component analysis");

// The notes of a read as the user reads them, one sentence a line; empty when
// there is nothing to tell.
QString NotesText(const ReadNotes& notes) {
  QStringList text;
  for (const std::string& line : notes.Describe())
    text << DecodeBytes(line);
  return text.join(QLatin1Char('\n'));
}

// The question after a read whose unreadable values all read with the other
// separator. It names the file and the box, so the user knows what a Yes
// changes and where to change it back.
QString SeparatorQuestion(const QString& fileName, const ReadNotes& notes) {
  const QString used = QStringLiteral("'%1'").arg(QLatin1Char(notes.separator));
  const QString other = QStringLiteral("'%1'").arg(QLatin1Char(notes.otherSeparator));
  return NotesText(notes) + QStringLiteral("\n\n") +
         (notes.unreadableValues == 1 ? QStringLiteral("It reads")
                                      : QStringLiteral("Every one reads")) +
         QStringLiteral(
             " with %1: \"%2\" looks written with %1 as its decimal separator, and "
             "it was read with %3, the separator the \"Decimal separator\" box gave.\n"
             "Read again with %1? Yes also sets the \"Decimal separator\" box to %1.")
             .arg(other, fileName, used);
}

// The report's columns are separated by tabs: at a fixed pitch, with stops this
// many characters apart, the headings stand above their columns.
constexpr int kReportTabCharacters = 12;

}  // namespace

TForm1::TForm1(WindowServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      plotsSeparator_(std::make_shared<std::atomic<char>>('.')),
      session_(std::make_unique<WindowSession>(services_, this)) {
  setWindowTitle(kTitle);
  // Tahoma 8 pt: 11 pixels at 96 dpi, and more on a screen that scales; where it
  // is missing a similar sans font.
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Verdana"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
  font.setPointSize(8);
  setFont(font);

  // Created in the order of the members, each at its place in the classic client
  // area; the layout moves and stretches them when the window grows.
  auto makeButton = [this](const char* caption, QRect geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    layout_.Add(button, geometry, LayoutAnchor::RightColumn);
    return button;
  };
  auto makeCheckBox = [this](const char* caption, QRect geometry, bool ticked) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), this);
    layout_.Add(box, geometry, LayoutAnchor::RightColumn);
    box->setChecked(ticked);
    return box;
  };

  auto* reportView = new ReportView(this);
  RichEdit2 = reportView;
  ReportPages = new ReportPager(reportView);
  ReportPages->setFont(font);  // the window's, not the report's fixed one
  ReportPagingThreshold = kReportPagingThreshold;
  layout_.Add(RichEdit2, {24, 240, 497, 241}, LayoutAnchor::LowerPane);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  RichEdit2->setFont(fixed);
  RichEdit2->setTabStopDistance(kReportTabCharacters *
                                QFontMetricsF(fixed).horizontalAdvance(QLatin1Char('0')));
  RichEdit2->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit2->setTabChangesFocus(true);  // Tab moves on to the next control

  ButtonReadData = makeButton("&Read data", {527, 14, 75, 25});
  ButtonCalculate = makeButton("&Calculate", {527, 265, 75, 25});
  OpenDialog1 = services_.OpenDialog;
  cbNormSD = makeCheckBox("normalise S.D", {527, 242, 97, 17}, true);

  StringGrid1 = new DataGridView(this);
  layout_.Add(StringGrid1, {24, 14, 497, 211}, LayoutAnchor::UpperPane);

  Button1 = makeButton("&Prepare data", {527, 113, 75, 25});

  // The default limit in the notation the box reads: with a comma where the
  // regional settings use one, so that the starting text is itself a number.
  leSDLimit = new QLineEdit(
      QString::fromLatin1(std::string{'0', RegionalDecimalSeparator(), '0', '1'}), this);
  layout_.Add(leSDLimit, {527, 80, 58, 21}, LayoutAnchor::RightColumn);
  leSDLimitLabel = new QLabel(QStringLiteral("S.D. limit"), this);
  leSDLimitLabel->setBuddy(leSDLimit);
  const int labelHeight = leSDLimitLabel->sizeHint().height();
  layout_.Add(leSDLimitLabel,
              {527, 80 - 3 - labelHeight, leSDLimitLabel->sizeHint().width(), labelHeight},
              LayoutAnchor::RightColumn);

  cbLogTransform = makeCheckBox("log transform", {527, 45, 97, 17}, false);

  // Between Prepare data and "normalise S.D", where the column was empty, so
  // every older control keeps its place.
  // Two lines: the caption is wider than the column.
  DecimalSeparatorLabel = new QLabel(QStringLiteral("&Decimal separator"), this);
  DecimalSeparatorLabel->setWordWrap(true);
  DecimalSeparatorLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  const int separatorLabelHeight = 2 * DecimalSeparatorLabel->fontMetrics().lineSpacing() + 2;
  layout_.Add(DecimalSeparatorLabel, {527, 150, 90, separatorLabelHeight},
              LayoutAnchor::RightColumn);
  cbDecimalSeparator = new QComboBox(this);
  for (SeparatorChoice choice :
       {SeparatorChoice::Regional, SeparatorChoice::Dot, SeparatorChoice::Comma})
    cbDecimalSeparator->addItem(SeparatorCaption(choice), static_cast<int>(choice));
  cbDecimalSeparator->setToolTip(
      QStringLiteral("The decimal separator of the values in tab-delimited files"));
  layout_.Add(cbDecimalSeparator, {527, 150 + separatorLabelHeight + 3, 75, 21},
              LayoutAnchor::RightColumn);
  DecimalSeparatorLabel->setBuddy(cbDecimalSeparator);
  cbDecimalSeparator->setCurrentIndex(
      cbDecimalSeparator->findData(static_cast<int>(LoadSeparatorChoice())));

  ButtonPlots = makeButton("P&lots", {527, 300, 75, 25});
  ButtonPlots->setEnabled(false);

  // Below Plots, where the column was empty, so every older control keeps its place.
  ButtonMethod = makeButton("&Method\u2026", {527, 335, 75, 25});
  MethodLabel = new QLabel(this);
  layout_.Add(MethodLabel, {527, 363, 90, 60}, LayoutAnchor::RightColumn);
  MethodLabel->setWordWrap(true);
  MethodLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MethodChoice = LoadMethodChoice();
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
  setTabOrder(ButtonMethod, cbDecimalSeparator);

  connect(ButtonReadData, &QPushButton::clicked, this, &TForm1::ButtonReadDataClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ButtonCalculate, &QPushButton::clicked, this, &TForm1::ButtonCalculateClick);
  connect(ButtonPlots, &QPushButton::clicked, this, &TForm1::ButtonPlotsClick);
  connect(ButtonMethod, &QPushButton::clicked, this, &TForm1::ButtonMethodClick);
  connect(cbDecimalSeparator, &QComboBox::activated, this,
          [this] { SaveSeparatorChoice(DecimalSeparatorChoice()); });
  connect(cbDecimalSeparator, &QComboBox::currentIndexChanged, this,
          [this] { *plotsSeparator_ = SeparatorFor(DecimalSeparatorChoice()); });
  *plotsSeparator_ = SeparatorFor(DecimalSeparatorChoice());

  WindowSession* session = session_.get();
  connect(session, &WindowSession::busyChanged, this, &TForm1::ShowBusy);
  connect(session, &WindowSession::readFinished, this, &TForm1::ReadFinished);
  connect(session, &WindowSession::prepared, this, &TForm1::ShowDataInGrid);
  connect(session, &WindowSession::calculated, this, &TForm1::Calculated);
  connect(session, &WindowSession::notConverged, this, [this] {
    // No report was written: whatever file stands at the path is not this
    // calculation's, so the view keeps what it shows.
    Messages().ShowMessage(MessageCaption(QStringLiteral("Calculate")),
                           QString::fromLatin1(kNonConvergenceMessage));
  });
  connect(session, &WindowSession::stepFailed, this,
          [this](const QString& command, const QString& message) {
            Messages().ShowError(MessageCaption(command), message);
          });
  ReadDataShortcut = new QShortcut(QKeySequence::Open, this);
  connect(ReadDataShortcut, &QShortcut::activated, this, &TForm1::ButtonReadDataClick);

  setMinimumSize(kClassicClientSize);
  resize(kClassicClientSize);
  move(0, 0);
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* event) {
  session_->Cancel();
  QWidget::closeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.Apply(size());
}

SeparatorChoice TForm1::DecimalSeparatorChoice() const {
  return static_cast<SeparatorChoice>(cbDecimalSeparator->currentData().toInt());
}

// The progress dialog keeps the user out while a step runs and the commands
// are disabled; a command started some other way then (a timer, a direct call)
// is not run, so no two overlap.
template <class Command>
void TForm1::RunCommand(const QString& name, Command command) {
  if (commandRunning_ || session_->Busy()) return;
  commandRunning_ = true;
  try {
    command();
  } catch (const std::exception& error) {
    ShowCommandError(Messages(), MessageCaption(name), error);
  }
  commandRunning_ = false;
}

void TForm1::ShowBusy(bool busy) {
  if (busy) focusBeforeStep_ = focusWidget();
  for (QWidget* command :
       {static_cast<QWidget*>(ButtonReadData), static_cast<QWidget*>(Button1),
        static_cast<QWidget*>(ButtonCalculate), static_cast<QWidget*>(ButtonMethod)})
    command->setEnabled(!busy);
  ReadDataShortcut->setEnabled(!busy);
  ButtonPlots->setEnabled(!busy && LastResult().has_value());
  if (!busy && focusBeforeStep_ && focusBeforeStep_->isEnabled()) focusBeforeStep_->setFocus();
}

void TForm1::ForgetResult() {
  ReportPages->Clear();
  RichEdit2->clear();
  ButtonPlots->setEnabled(false);
#ifdef VANTOR_HAVE_PLOTS
  if (Plots) Plots->close();
#endif
}

void TForm1::ButtonReadDataClick() {
  RunCommand(QStringLiteral("Read data"), [this] {
    const QString chosen = OpenDialog1->Execute(this);
    if (chosen.isEmpty()) return;
    const std::string path = QFile::encodeName(chosen).toStdString();
    ReadRequest request;
    request.path = chosen;
    request.separator = SeparatorFor(DecimalSeparatorChoice());
    if (IsImagingPath(path)) {
      // An image is read as its peak table: the peaks are asked for first, and
      // the dialog may show the automatic list, picked from the file, for editing.
      PeakSuggestion suggestion;
      suggestion.pickAuto = [path](const PeakChoice& choice) {
        const std::unique_ptr<SpectrumSource> source = OpenSpectra(path, {});
        std::vector<double> mz;
        for (const Peak& peak : vantor::ChoosePeaks(*source, choice, {}))
          mz.push_back(peak.mz);
        return mz;
      };
      const std::optional<PeakChoice> choice =
          services_.AskPeaks(this, suggestion, Messages(), LastPeakChoice);
      if (!choice) return;
      LastPeakChoice = *choice;
      request.peaks = *choice;
    }
    session_->StartRead(request);
  });
}

void TForm1::ReadFinished(const ReadRequest& request, const ReadNotes& notes) {
  ShowDataInGrid();
  // The report and the plots were of the data set just replaced.
  ForgetResult();
  setWindowTitle(QFileInfo(request.path).fileName() + QStringLiteral(" \u2014 ") + kTitle);
  if (request.otherSeparator) {
    // The read again after a Yes: only now, as a cancelled or failed one leaves
    // the first read and the box as they were.
    const SeparatorChoice choice =
        request.separator == '.' ? SeparatorChoice::Dot : SeparatorChoice::Comma;
    cbDecimalSeparator->setCurrentIndex(cbDecimalSeparator->findData(static_cast<int>(choice)));
    SaveSeparatorChoice(choice);
    TellReadNotes(notes);
    return;
  }
  if (!notes.OtherSeparatorReadsAll()) {
    TellReadNotes(notes);
    return;
  }
  // Every unreadable value reads with the other separator: the file was most
  // likely written under the other regional setting. The user decides, as a
  // column of text that happens to hold commas is possible too.
  if (!Messages().AskYesNo(MessageCaption(QStringLiteral("Read data")),
                           SeparatorQuestion(QFileInfo(request.path).fileName(), notes)))
    return;
  ReadRequest again = request;
  again.separator = notes.otherSeparator;
  again.otherSeparator = true;
  session_->StartRead(again);
}

void TForm1::TellReadNotes(const ReadNotes& notes) {
  // Told after the grid shows the data; the read stands.
  const QString text = NotesText(notes);
  if (!text.isEmpty()) Messages().ShowMessage(MessageCaption(QStringLiteral("Read data")), text);
}

void TForm1::Button1Click() {
  RunCommand(QStringLiteral("Prepare data"), [this] {
    // A limit that does not read as a number prepares nothing: guessing one
    // could delete every variable.
    const std::string text = leSDLimit->text().toStdString();
    const std::optional<double> limit = RegionalTextToReal(text, RegionalDecimalSeparator());
    if (!limit) throw SDLimitError(text, RegionalDecimalSeparator());
    session_->StartPrepare({*limit, cbLogTransform->isChecked()});
  });
}

void TForm1::ButtonCalculateClick() {
  RunCommand(QStringLiteral("Calculate"), [this] {
    CalculateRequest request;
    request.Pca.NormaliseSD = cbNormSD->isChecked();
    request.Pca.Analysis = MethodChoice.method;
    request.Pca.Decompose = MethodChoice.decomposition;
    session_->StartCalculate(request, ReportPagingThreshold);
  });
}

void TForm1::Calculated(CalculatedReport& report) {
  ButtonPlots->setEnabled(true);
#ifdef VANTOR_HAVE_PLOTS
  if (Plots) Plots->setResult(*LastResult());
#endif
  if (report.error) {
    try {
      std::rethrow_exception(report.error);
    } catch (const std::exception& error) {
      ShowCommandError(Messages(), MessageCaption(QStringLiteral("Calculate")), error);
    }
    return;
  }
  if (report.index) {
    ReportPages->Show(std::move(*report.index), std::move(report.page));
  } else {
    ReportPages->Clear();
    ShowReportDocument(RichEdit2, std::move(report.view));
  }
}

void TForm1::ButtonPlotsClick() {
  RunCommand(QStringLiteral("Plots"), [this] {
#ifdef VANTOR_HAVE_PLOTS
    if (!LastResult()) return;
    if (!Plots) {
      PlotsServices plots = services_.Plots;
      // New samples to score are read as Read data reads, with its separator,
      // on the worker behind the progress dialog.
      plots.readData = [reader = services_.Reader, separator = plotsSeparator_](
                           DataSet& data, const Progress& progress) {
        ReadOptions reading;
        reading.decimalSeparator = separator->load();
        reading.progress = progress;
        reader(data, reading);
      };
      plots.runStep = [session = QPointer<WindowSession>(session_.get())](
                          const QString& label, std::function<void(const Progress&)> work,
                          PlotsServices::StepDone done) {
        return session && session->StartStep(label, std::move(work),
                                             [done = std::move(done)](const StepOutcome& outcome) {
                                               done(outcome.cancelled, outcome.error);
                                             });
      };
      Plots = new PlotsWindow(std::move(plots), this);
      Plots->setWindowFlag(Qt::Window);
      // Closing the main window ends the program even while the plots are open.
      Plots->setAttribute(Qt::WA_QuitOnClose, false);
      Plots->setResult(*LastResult());
    }
    Plots->show();
    Plots->raise();
    Plots->activateWindow();
#else
    Messages().ShowMessage(MessageCaption(QStringLiteral("Plots")),
                           QStringLiteral("This build has no plots"));
#endif
  });
}

void TForm1::ButtonMethodClick() {
  RunCommand(QStringLiteral("Method"), [this] {
    AnalysisChoice choice = MethodChoice;
    if (!services_.ChooseMethod(this, choice, Messages())) return;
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
  StringGrid1->gridModel()->ShowData(session_->DataSnapshot(), RegionalDecimalSeparator());
  StringGrid1->FitColumns();
}

}  // namespace vantor
