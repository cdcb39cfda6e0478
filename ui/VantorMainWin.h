// The main window.
//
// The window owns the one data set of the process and the results of the last
// calculation that wrote a report. It collects the user's choices and runs
// three commands through the core (analysis/run/commands.h): Read data, Prepare data
// and Calculate. Each runs its core step on a worker thread behind a progress
// dialog (ui/background_run.h) whose Cancel stops the step through its progress
// callback and leaves the data set, the grid, the report view, the plots and the
// report file as they were. The data set is shared, never changed, by the grid
// and the step that runs: a read fills a fresh one, and Prepare data and
// Calculate's classic preparation return theirs as values, which the window
// adopts when the step ends; a cancel drops them. A Calculate that fails after
// its preparation hands the prepared data set back too, so the data set keeps
// what the command did before the error, as a command working in place would.
// A Calculate that only reads the data set (a method run, a table beyond the
// classic sizes) returns none, so a large table is held once. An error ends the
// running command; it is shown in an error box and the window goes on. A read
// that fails leaves the data set, its path and the grid as they were; a read that
// succeeds empties the report view, closes the plots and names the file in the
// title; a Calculate that writes no report leaves the report view as it was.
// A tab-delimited read whose unreadable values would all read with the other
// decimal separator ('.' or ',') asks whether to read the file again with it;
// a Yes does so and sets the "Decimal separator" box to it, a No keeps the read.
// Every box is titled by its command: "Vantor — Read data".
//
// The window opens at its classic client size, which is also its smallest; a
// larger window gives the room to the grid and the report view (ui/window_layout.h).
#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/run/commands.h"
#include "data/dataset.h"
#include "data/imaging/peak_choice.h"
#include "data/open_spectra.h"
#include "data/readers.h"
#include "ui/analysis_choice.h"
#include "ui/background_run.h"
#include "ui/grid_model.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"
#include "ui/peak_choice_dialog.h"
#include "ui/report_index.h"
#include "ui/separator_setting.h"
#include "ui/window_layout.h"

class QCheckBox;
class QComboBox;
class QShortcut;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantor {
class PlotsWindow;
class ReportPager;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QPlainTextEdit* RichEdit2;
  // The page bar of RichEdit2, shown over its text for a report larger than
  // ReportPagingThreshold bytes, which is paged from the file instead of held
  // (ui/report_pager.h); a smaller report is shown whole.
  ReportPager* ReportPages;
  std::size_t ReportPagingThreshold;
  QPushButton* ButtonReadData;
  QPushButton* ButtonCalculate;
  std::unique_ptr<TOpenDialog> OpenDialog1;
  QCheckBox* cbNormSD;
  DataGridView* StringGrid1;
  QPushButton* Button1;
  QLineEdit* leSDLimit;
  QCheckBox* cbLogTransform;
  QPushButton* ButtonPlots;

  // Opens the Method dialog; the label under it names the method in use.
  QPushButton* ButtonMethod;
  QLabel* MethodLabel;

  // The label of leSDLimit, "S.D. limit".
  QLabel* leSDLimitLabel;
  // The decimal separator of tab-delimited values for Read data, with its label;
  // loaded from the user's settings at start-up and saved there when changed.
  QComboBox* cbDecimalSeparator;
  QLabel* DecimalSeparatorLabel;
  // Ctrl+O: Read data.
  QShortcut* ReadDataShortcut;

  // The plots window, once opened.
  PlotsWindow* Plots = nullptr;

  // The data set: empty at start-up, kept from one command to the next.
  const DataSet& LoadedData() const { return *data_; }
  // What the last Calculate that wrote a report found; fed to the plots.
  std::optional<PcaResult> LastResult;

  // The read of Read data; ReadDataFile unless a test puts another in its place
  // (one that stops at a chosen point to be cancelled). It runs on the worker thread.
  std::function<ReadNotes(DataSet&, const ReadOptions&)> Reader =
      [](DataSet& data, const ReadOptions& options) { return ReadDataFile(data, options); };

  // The Calculate sequence; RunCalculate unless a test puts another in its place
  // (one that does not converge, writes no report, or waits to be cancelled).
  // It runs on the worker thread.
  std::function<CalculateOutcome(const DataSet&, const CalculateRequest&)> Calculation =
      RunCalculate;
  // The scan of a report too large to hold (ui/report_index.h); IndexReport
  // unless a test puts another in its place (one that stops at a chosen point to
  // be cancelled). It runs on the worker thread.
  std::function<ReportIndex(const std::string&, const Progress&)> ReportIndexer =
      [](const std::string& path, const Progress& progress) { return IndexReport(path, progress); };
  // The Prepare data step; RunPrepare unless a test puts another in its place (one
  // that stops at a chosen point to be cancelled). It runs on the worker thread.
  std::function<PreparedData(DataSet, const PrepareChoice&, const std::string&, const Progress&)>
      Preparation = RunPrepare;

  // The peaks of an imaging file about to be read, or nothing when the user
  // cancelled: the Peaks dialog unless a test puts an answer in its place.
  std::function<std::optional<PeakChoice>(const PeakSuggestion&)> AskPeaks;
  // The read of an imaging file (its peak table); OpenSpectra and
  // ReadImagingTable unless a test puts another in its place. It runs on the
  // worker thread.
  std::function<ImagingTable(const std::string&, const PeakChoice&, const Progress&)>
      ImagingReader =
          [](const std::string& path, const PeakChoice& choice, const Progress& progress) {
            const std::unique_ptr<SpectrumSource> source = OpenSpectra(path, {}, progress);
            return ReadImagingTable(*source, choice, progress);
          };
  // The last peak choice, offered again at the next imaging read.
  PeakChoice LastPeakChoice;

  // What Calculate runs: unset is the classic path. Loaded from the user's settings
  // at start-up and saved there whenever the Method dialog is accepted.
  AnalysisChoice MethodChoice;
  // Shows the Method dialog on the choice; true, with the choice replaced, when it
  // was accepted. The modal dialog unless a test puts an answer in its place.
  std::function<bool(AnalysisChoice&)> ChooseMethod;

  // Where errors and notices go: message boxes unless set (not owned).
  void SetMessageDisplay(MessageDisplay* display);
  MessageDisplay& Messages() const { return *display_; }

  void ButtonReadDataClick();
  void Button1Click();
  void ButtonCalculateClick();
  void ButtonPlotsClick();
  void ButtonMethodClick();
  void ShowDataInGrid();
  void ShowMethodChoice();
  SeparatorChoice DecimalSeparatorChoice() const;

  // Waits until no step runs on the worker, a cancelled one included.
  void WaitForBackgroundWork() { runner_.WaitForIdle(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs `command`, whose error is shown under the caption of `name` ("Read data").
  template <class Command>
  void RunCommand(const QString& name, Command command);
  // Reads the file of Read data with the decimal separator `separator` through
  // Reader; nothing when the user cancelled.
  std::optional<ReadNotes> ReadTabbed(const QString& chosen, char separator);
  // Runs `read` on the worker into a fresh data set and adopts it, with the grid,
  // the title and no report, when it succeeded; nothing when the user cancelled.
  // An error is raised and leaves the window as it was.
  std::optional<ReadNotes> ReadInto(const QString& chosen,
                                    std::function<ReadNotes(DataSet&, const Progress&)> read);
  // The notice of what a read changed, when there is any.
  void TellReadNotes(const ReadNotes& notes);
  // Runs `step` on the worker behind the progress dialog labelled `label`.
  StepOutcome RunStep(const QString& label, std::function<void(const Progress&)> step);
  // Empties the report view and drops the last result and the plots of it.
  void ForgetResult();

  // Shared with the grid, which shows the one of its last ShowData, and with the
  // step that runs, which only reads it. Only its report path is set in place,
  // once no step runs, after a Calculate that read the data set without
  // preparing it: neither the grid nor a step reads the report path.
  std::shared_ptr<DataSet> data_ = std::make_shared<DataSet>();
  MessageBoxDisplay boxes_;
  MessageDisplay* display_ = &boxes_;
  WindowLayout layout_;
  bool commandRunning_ = false;
  // Last member: destroyed first, so it waits for a cancelled step before the rest goes.
  BackgroundRunner runner_;
};

}  // namespace vantor
