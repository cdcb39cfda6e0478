#include "ui/VantorMainWin.h"

#include <QCheckBox>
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

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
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
  OpenDialog1 = std::make_unique<FileOpenDialog>();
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
  ChooseMethod = [this](AnalysisChoice& choice) {
    return ExecMethodDialog(this, choice, Messages());
  };
  AskPeaks = [this](const PeakSuggestion& suggestion) {
    return AskPeakChoice(this, suggestion, Messages(), LastPeakChoice);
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
  setTabOrder(ButtonMethod, cbDecimalSeparator);

  connect(ButtonReadData, &QPushButton::clicked, this, &TForm1::ButtonReadDataClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ButtonCalculate, &QPushButton::clicked, this, &TForm1::ButtonCalculateClick);
  connect(ButtonPlots, &QPushButton::clicked, this, &TForm1::ButtonPlotsClick);
  connect(ButtonMethod, &QPushButton::clicked, this, &TForm1::ButtonMethodClick);
  connect(cbDecimalSeparator, &QComboBox::activated, this,
          [this] { SaveSeparatorChoice(DecimalSeparatorChoice()); });
  ReadDataShortcut = new QShortcut(QKeySequence::Open, this);
  connect(ReadDataShortcut, &QShortcut::activated, this, &TForm1::ButtonReadDataClick);

  setMinimumSize(kClassicClientSize);
  resize(kClassicClientSize);
  move(0, 0);
}

TForm1::~TForm1() = default;

void TForm1::SetMessageDisplay(MessageDisplay* display) {
  display_ = display != nullptr ? display : &boxes_;
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.Apply(size());
}

SeparatorChoice TForm1::DecimalSeparatorChoice() const {
  return static_cast<SeparatorChoice>(cbDecimalSeparator->currentData().toInt());
}

// Runs one command; an error ends it and is shown under the command's name, and
// the window goes on. The
// progress dialog keeps the user out while a step runs; a command started some
// other way then (a timer, a shortcut) is not run, so no two overlap.
template <class Command>
void TForm1::RunCommand(const QString& name, Command command) {
  if (commandRunning_) return;
  commandRunning_ = true;
  try {
    command();
  } catch (const std::exception& error) {
    ShowCommandError(Messages(), MessageCaption(name), error);
  }
  commandRunning_ = false;
}

StepOutcome TForm1::RunStep(const QString& label, std::function<void(const Progress&)> step) {
  return runner_.Run(this, label, std::move(step));
}

void TForm1::ForgetResult() {
  ReportPages->Clear();
  RichEdit2->clear();
  LastResult.reset();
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
    std::optional<ReadNotes> notes;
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
      const std::optional<PeakChoice> choice = AskPeaks(suggestion);
      if (!choice) return;
      LastPeakChoice = *choice;
      notes = ReadInto(chosen, [path, choice = *choice, reader = ImagingReader](
                                   DataSet& read, const Progress& progress) {
        ImagingTable table = reader(path, choice, progress);
        read = std::move(table.data);
        read.DataPath = path;
        return std::move(table.notes);
      });
    } else {
      notes = ReadTabbed(chosen, SeparatorFor(DecimalSeparatorChoice()));
    }
    if (!notes) return;
    if (!notes->OtherSeparatorReadsAll()) {
      TellReadNotes(*notes);
      return;
    }
    // Every unreadable value reads with the other separator: the file was most
    // likely written under the other regional setting. The user decides, as a
    // column of text that happens to hold commas is possible too.
    const char other = notes->otherSeparator;
    if (!Messages().AskYesNo(MessageCaption(QStringLiteral("Read data")),
                             SeparatorQuestion(QFileInfo(chosen).fileName(), *notes)))
      return;
    // A cancelled or failed second read leaves the first one and the box as they were.
    const std::optional<ReadNotes> again = ReadTabbed(chosen, other);
    if (!again) return;
    const SeparatorChoice choice = other == '.' ? SeparatorChoice::Dot : SeparatorChoice::Comma;
    cbDecimalSeparator->setCurrentIndex(cbDecimalSeparator->findData(static_cast<int>(choice)));
    SaveSeparatorChoice(choice);
    TellReadNotes(*again);
  });
}

std::optional<ReadNotes> TForm1::ReadTabbed(const QString& chosen, char separator) {
  ReadOptions reading;
  reading.decimalSeparator = separator;
  return ReadInto(chosen, [reading, reader = Reader](DataSet& read, const Progress& progress) {
    ReadOptions withProgress = reading;
    withProgress.progress = progress;
    return reader(read, withProgress);
  });
}

std::optional<ReadNotes> TForm1::ReadInto(
    const QString& chosen, std::function<ReadNotes(DataSet&, const Progress&)> read) {
  // The read fills fresh arrays and replaces the data set only when it
  // succeeded, and the path with it: a failed read leaves all as it was.
  auto fresh = std::make_shared<DataSet>();
  fresh->DataPath = QFile::encodeName(chosen).toStdString();
  auto notes = std::make_shared<ReadNotes>();
  const StepOutcome outcome =
      RunStep(QStringLiteral("Reading data\u2026"),
              [fresh, notes, read = std::move(read)](const Progress& progress) {
                *notes = read(*fresh, progress);
              });
  if (outcome.cancelled) return std::nullopt;
  if (outcome.error) std::rethrow_exception(outcome.error);
  data_ = std::move(fresh);
  ShowDataInGrid();
  // The report and the plots were of the data set just replaced.
  ForgetResult();
  setWindowTitle(QFileInfo(chosen).fileName() + QStringLiteral(" \u2014 ") + kTitle);
  return *notes;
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
    const PrepareChoice choice{*limit, cbLogTransform->isChecked()};
    // The grid goes on showing the data set while the step prepares its own copy.
    std::shared_ptr<const DataSet> data = data_;
    auto prepared = std::make_shared<std::optional<PreparedData>>();
    const StepOutcome outcome =
        RunStep(QStringLiteral("Preparing data\u2026"),
                [data, prepared, choice, preparation = Preparation](const Progress& progress) {
                  *prepared = preparation(*data, choice, PrepareStepName(choice), progress);
                });
    if (outcome.cancelled) return;
    if (outcome.error) std::rethrow_exception(outcome.error);
    data_ = std::make_shared<DataSet>(std::move((*prepared)->Data));
    ShowDataInGrid();
  });
}

void TForm1::ButtonCalculateClick() {
  RunCommand(QStringLiteral("Calculate"), [this] {
    CalculateRequest request;
    request.Pca.NormaliseSD = cbNormSD->isChecked();
    request.Pca.Analysis = MethodChoice.method;
    request.Pca.Decompose = MethodChoice.decomposition;
    // The grid and the step read the data set meanwhile; the classic path's
    // preparation comes back as a new one.
    std::shared_ptr<const DataSet> data = data_;
    auto result = std::make_shared<std::optional<CalculateOutcome>>();
    auto keptOnFailure = std::make_shared<std::optional<DataSet>>();
    request.keepOnFailure = [keptOnFailure](DataSet prepared) {
      *keptOnFailure = std::move(prepared);
    };
    // The report is read, decoded and made into the view's document on the
    // worker as well, so the window goes on painting meanwhile (megabytes of
    // report text); a failure to read it is raised after the result is kept, as
    // the calculation itself succeeded.
    // A report too large to hold is scanned there instead, once, for where its
    // lines and sections start, and its first page read. A Cancel during the
    // scan comes after the report was put in place: the calculation stands, and
    // the view shows the report's first page of lines only, without the bar.
    struct ReportText {
      ReportViewText view;
      std::optional<ReportIndex> index;
      ReportPage page;
      std::exception_ptr error;
    };
    auto report = std::make_shared<ReportText>();
    const StepOutcome outcome = RunStep(
        QStringLiteral("Calculating\u2026"),
        [data, result, report, request, calculation = Calculation, indexer = ReportIndexer,
         threshold = ReportPagingThreshold](const Progress& progress) {
          CalculateRequest withProgress = request;
          withProgress.progress = progress;
          *result = calculation(*data, withProgress);
          if ((*result)->Outcome != PcaOutcome::Converged) return;
          try {
            const std::string& path = (*result)->Result.ReportPath;
            const auto size = static_cast<std::size_t>(OpenedReport(path).info().st_size);
            if (size > threshold) {
              try {
                report->index = indexer(path, progress);
                report->page = ReadReportPage(*report->index, 0);
              } catch (const ECancelled&) {
                report->index.reset();
                report->view =
                    BuildReportDocument(DecodeLines(ReadReportHead(path, kReportPageBytes)));
              }
            } else {
              report->view = BuildReportDocument(DecodeLines(LoadReportBytes(path)));
            }
          } catch (...) {
            report->error = std::current_exception();
          }
        });
    if (outcome.cancelled) return;
    // The data set keeps what Calculate did, its preparation and its report path;
    // the grid goes on showing the data set as it was read or prepared.
    if (outcome.error) {
      if (*keptOnFailure) data_ = std::make_shared<DataSet>(std::move(**keptOnFailure));
      std::rethrow_exception(outcome.error);
    }
    CalculateOutcome& computed = **result;
    if (computed.Prepared)
      data_ = std::make_shared<DataSet>(std::move(*computed.Prepared));
    else if (computed.Outcome == PcaOutcome::Converged)
      data_->ReportPath = computed.Result.ReportPath;
    if (computed.Outcome == PcaOutcome::NonConvergence) {
      // No report was written: whatever file stands at the path is not this
      // calculation's, so the view keeps what it shows.
      Messages().ShowMessage(MessageCaption(QStringLiteral("Calculate")),
                             QString::fromLatin1(kNonConvergenceMessage));
      return;
    }
    LastResult = std::move(computed.Result);
    ButtonPlots->setEnabled(true);
#ifdef VANTOR_HAVE_PLOTS
    if (Plots) Plots->setResult(*LastResult);
#endif
    if (report->error) std::rethrow_exception(report->error);
    if (report->index) {
      ReportPages->Show(std::move(*report->index), std::move(report->page));
    } else {
      ReportPages->Clear();
      ShowReportDocument(RichEdit2, std::move(report->view));
    }
  });
}

void TForm1::ButtonPlotsClick() {
  RunCommand(QStringLiteral("Plots"), [this] {
#ifdef VANTOR_HAVE_PLOTS
    if (!LastResult) return;
    if (!Plots) {
      Plots = new PlotsWindow(this);
      Plots->setWindowFlag(Qt::Window);
      // Closing the main window ends the program even while the plots are open.
      Plots->setAttribute(Qt::WA_QuitOnClose, false);
      // New samples to score are read as Read data reads, with its separator.
      Plots->setDataReader([this](DataSet& data) {
        ReadOptions reading;
        reading.decimalSeparator = SeparatorFor(DecimalSeparatorChoice());
        Reader(data, reading);
      });
      Plots->setResult(*LastResult);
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
  StringGrid1->gridModel()->ShowData(data_, RegionalDecimalSeparator());
  StringGrid1->FitColumns();
}

}  // namespace vantor
