// The main window.
//
// The window collects the user's choices and runs three commands through the
// core (analysis/run/commands.h): Read data, Prepare data and Calculate. Their
// steps are its session's (ui/window_session.h), which holds the data set and
// the last result, runs each step on the worker thread behind a progress
// dialog whose Cancel stops it and leaves the data set, the grid, the report
// view, the plots and the report file as they were, and tells the outcome
// through signals: a click starts the step and returns, the window shows what
// the step made when its outcome arrives, and no event loop runs inside a
// handler. While a step runs the commands are disabled; closing the window
// cancels it. What the window works through (the steps, the file chooser, the
// Peaks and Method questions, the messages, the plots window's part) is given
// at construction (ui/window_services.h).
//
// An error ends the running command; it is shown in an error box and the
// window goes on. A read that fails leaves the data set, its path and the grid
// as they were; a read that succeeds empties the report view, closes the plots
// and names the file in the title; a Calculate that writes no report leaves the
// report view as it was. A tab-delimited read whose unreadable values would all
// read with the other decimal separator ('.' or ',') asks whether to read the
// file again with it; a Yes does so and sets the "Decimal separator" box to it,
// a No keeps the read. Every box is titled by its command: "Vantor — Read data".
//
// The window opens at its classic client size, which is also its smallest; a
// larger window gives the room to the grid and the report view (ui/window_layout.h).
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

#include "analysis/run/commands.h"
#include "data/dataset.h"
#include "data/imaging/peak_choice.h"
#include "data/open_spectra.h"
#include "data/readers.h"
#include "ui/analysis_choice.h"
#include "ui/grid_model.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"
#include "ui/peak_choice_dialog.h"
#include "ui/report_index.h"
#include "ui/separator_setting.h"
#include "ui/window_layout.h"
#include "ui/window_services.h"
#include "ui/window_session.h"

class QCheckBox;
class QCloseEvent;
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
  explicit TForm1(WindowServices services = DefaultWindowServices(), QWidget* parent = nullptr);
  ~TForm1() override;

  QPlainTextEdit* RichEdit2;
  // The page bar of RichEdit2, shown over its text for a report larger than
  // ReportPagingThreshold bytes, which is paged from the file instead of held
  // (ui/report_pager.h); a smaller report is shown whole.
  ReportPager* ReportPages;
  std::size_t ReportPagingThreshold;
  QPushButton* ButtonReadData;
  QPushButton* ButtonCalculate;
  // The file chooser of Read data, the services'.
  std::shared_ptr<TOpenDialog> OpenDialog1;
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
  const DataSet& LoadedData() const { return session_->Data(); }
  // What the last Calculate that wrote a report found; fed to the plots.
  const std::optional<PcaResult>& LastResult() const { return session_->LastResult(); }
  // Starts the steps and tells their outcomes.
  WindowSession& Session() const { return *session_; }

  // The last peak choice, offered again at the next imaging read.
  PeakChoice LastPeakChoice;

  // What Calculate runs: unset is the classic path. Loaded from the user's settings
  // at start-up and saved there whenever the Method dialog is accepted.
  AnalysisChoice MethodChoice;

  // Where errors and notices go.
  MessageDisplay& Messages() const { return *services_.Messages; }

  void ButtonReadDataClick();
  void Button1Click();
  void ButtonCalculateClick();
  void ButtonPlotsClick();
  void ButtonMethodClick();
  void ShowDataInGrid();
  void ShowMethodChoice();
  SeparatorChoice DecimalSeparatorChoice() const;

  // Waits until no step runs on the worker, a cancelled one included; its
  // outcome still comes as a queued call.
  void WaitForBackgroundWork() { session_->WaitForIdle(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Cancels the step that runs; the session waits for it when the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs the part of a command that starts its step (choosing a file, reading
  // the controls); an error ends it and is shown under the caption of `name`
  // ("Read data"). Nothing while a step runs or another command asks its questions.
  template <class Command>
  void RunCommand(const QString& name, Command command);
  // The outcomes of the session's steps.
  void ReadFinished(const ReadRequest& request, const ReadNotes& notes);
  void Calculated(CalculatedReport& report);
  void ShowBusy(bool busy);
  // The notice of what a read changed, when there is any.
  void TellReadNotes(const ReadNotes& notes);
  // Empties the report view and closes the plots of the result the session dropped.
  void ForgetResult();

  WindowServices services_;
  WindowLayout layout_;
  bool commandRunning_ = false;
  // The control that had the focus when a step disabled the commands, given
  // it back when they are enabled again.
  QPointer<QWidget> focusBeforeStep_;
  // The separator the plots window reads new samples with, which it does on the
  // worker thread: the box's, kept here as the box changes.
  std::shared_ptr<std::atomic<char>> plotsSeparator_;
  // Last member: destroyed first, so it cancels and waits for the step that
  // runs before the rest goes.
  std::unique_ptr<WindowSession> session_;
};

}  // namespace vantor
