// The main window's command layer: it holds the data set and the last result
// of a calculation that wrote a report, starts each step of a command (Read
// data, Prepare data, Calculate with the load of its report, and the plots'
// core work) on the worker thread behind the progress dialog
// (ui/background_run.h), and tells how each ended through its signals. Every
// Start returns at once, with no event loop of its own; the outcome follows as
// a queued call on the window thread, the progress dialog gone and the cursor
// restored. While a step runs a Start starts nothing and returns false: one
// step at a time. Destroying the session cancels the step that runs and waits
// for it; its outcome is dropped.
//
// The data set is shared, never changed, by the grid and the step that runs: a
// read fills a fresh one, and Prepare data and Calculate's classic preparation
// return theirs as values, which the session adopts when the step ends; a
// cancel drops them. A Calculate that fails after its preparation hands the
// prepared data set back too, so the data set keeps what the command did before
// the error, as a command working in place would. A Calculate that only reads
// the data set (a method run, a table beyond the classic sizes) returns none,
// so a large table is held once. A read that fails leaves the data set as it
// was; one that succeeds drops the last result. A Calculate that writes no
// report (no convergence) keeps the last result.
//
// The report of a Calculate is read, decoded and made into the view's document
// on the worker as well, so that the window goes on painting meanwhile; a
// report too large to hold is scanned there instead, once, for where its lines
// and sections start, and its first page read (ui/report_index.h). A Cancel
// during that scan comes after the report was put in place: the calculation
// stands, and the view gets the report's first page of lines only.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/run/commands.h"
#include "data/dataset.h"
#include "data/imaging/peak_choice.h"
#include "data/progress.h"
#include "data/readers.h"
#include "ui/background_run.h"
#include "ui/report_document.h"
#include "ui/report_index.h"
#include "ui/report_pager.h"
#include "ui/window_services.h"

class QWidget;

namespace vantor {

// What Read data reads.
struct ReadRequest {
  QString path;                     // the file as chosen
  char separator = '.';             // a tab-delimited file's decimal separator
  std::optional<PeakChoice> peaks;  // set for an imaging file: read as its peak table
  bool otherSeparator = false;      // the read again after the separator question
};

// What the report view shows of a Calculate's report.
struct CalculatedReport {
  ReportViewText view;               // the whole report, or its head after a cancelled scan
  std::optional<ReportIndex> index;  // a report paged from its file, with its first page
  ReportPage page;
  std::exception_ptr error;  // the report could not be read; the calculation stands
};

class WindowSession : public QObject {
  Q_OBJECT
 public:
  // The steps are the services' (ui/window_services.h); the progress dialogs
  // stand over `window`.
  WindowSession(const WindowServices& services, QWidget* window);
  ~WindowSession() override;

  bool Busy() const { return runner_.Busy(); }
  // The data set: empty at first, kept from one command to the next.
  const DataSet& Data() const { return *data_; }
  std::shared_ptr<const DataSet> DataSnapshot() const { return data_; }
  const std::optional<PcaResult>& LastResult() const { return result_; }
  void ForgetResult() { result_.reset(); }

  bool StartRead(const ReadRequest& request);
  bool StartPrepare(const PrepareChoice& choice);
  // `pagingThreshold`: the size in bytes above which the report is paged.
  bool StartCalculate(const CalculateRequest& request, std::size_t pagingThreshold);
  // Runs `work` under `label` and then `done` (not called if the session went
  // meanwhile); no outcome signal but stepEnded.
  bool StartStep(const QString& label, std::function<void(const Progress&)> work,
                 std::function<void(const StepOutcome&)> done);

  // What the progress dialog's Cancel does.
  void Cancel() { runner_.Cancel(); }
  // Waits until no step runs on the worker; the outcome still comes as a queued call.
  void WaitForIdle() { runner_.WaitForIdle(); }

 signals:
  // A step started (true: from within its Start) or ended (false: before its outcome).
  void busyChanged(bool busy);
  // The step reported `share` of `stage` done.
  void progress(ProgressStage stage, double share);
  // The outcomes. The data set is the fresh one and the last result is gone.
  void readFinished(const ReadRequest& request, const ReadNotes& notes);
  void prepared();
  // The last result is the new one; `report` may be moved from.
  void calculated(CalculatedReport& report);
  // Calculate wrote no report: the last result and the report stand.
  void notConverged();
  // The step's command ("Read data") and the error as the user reads it.
  void stepFailed(const QString& command, const QString& message);
  void stepCancelled(const QString& command);
  // After each step's outcome signal and whatever it started.
  void stepEnded();

 private:
  bool Run(const QString& label, std::function<void(const Progress&)> step,
           std::function<void(const StepOutcome&)> outcome);
  // Emits stepFailed or stepCancelled for `outcome`; true when it did.
  bool Failed(const QString& command, const StepOutcome& outcome);

  WindowServices services_;
  QWidget* window_;
  // Shared with the grid, which shows the one of its last ShowData, and with the
  // step that runs, which only reads it. Only its report path is set in place,
  // once no step runs, after a Calculate that read the data set without
  // preparing it: neither the grid nor a step reads the report path.
  std::shared_ptr<DataSet> data_ = std::make_shared<DataSet>();
  std::optional<PcaResult> result_;
  // Last member: destroyed first, so it waits for a cancelled step before the rest goes.
  BackgroundRunner runner_;
};

}  // namespace vantor
