#include "ui/window_session.h"

#include <QFile>
#include <string>
#include <utility>

#include "data/readers.h"
#include "numeric/errors.h"
#include "ui/report_loading.h"
#include "ui/report_pager.h"
#include "ui/text_decoding.h"

namespace vantor {

WindowSession::WindowSession(const WindowServices& services, QWidget* window)
    : services_(services), window_(window) {}

// The runner, the last member, cancels and waits for the step that runs.
WindowSession::~WindowSession() = default;

bool WindowSession::Run(const QString& label, std::function<void(const Progress&)> step,
                        std::function<void(const StepOutcome&)> outcome) {
  const bool started = runner_.Start(
      window_, label, std::move(step),
      [this, outcome = std::move(outcome)](const StepOutcome& ended) {
        emit busyChanged(false);
        outcome(ended);
        emit stepEnded();
      },
      [this](ProgressStage stage, double share) { emit progress(stage, share); });
  if (started) emit busyChanged(true);
  return started;
}

bool WindowSession::Failed(const QString& command, const StepOutcome& outcome) {
  if (outcome.cancelled) {
    emit stepCancelled(command);
    return true;
  }
  if (!outcome.error) return false;
  QString message;
  try {
    std::rethrow_exception(outcome.error);
  } catch (const std::exception& error) {
    message = DecodeBytes(AsShown(error.what()));
  } catch (...) {
    message = QStringLiteral("An unknown error ended the command");
  }
  emit stepFailed(command, message);
  return true;
}

bool WindowSession::StartRead(const ReadRequest& request) {
  if (Busy()) return false;
  const std::string path = QFile::encodeName(request.path).toStdString();
  // The read fills fresh arrays and replaces the data set only when it
  // succeeded, and the path with it: a failed read leaves all as it was.
  auto fresh = std::make_shared<DataSet>();
  fresh->DataPath = path;
  auto notes = std::make_shared<ReadNotes>();
  std::function<void(const Progress&)> step;
  if (request.peaks) {
    step = [fresh, notes, path, choice = *request.peaks,
            reader = services_.ImagingReader](const Progress& progress) {
      ImagingTable table = reader(path, choice, progress);
      *fresh = std::move(table.data);
      fresh->DataPath = path;
      *notes = std::move(table.notes);
    };
  } else {
    ReadOptions reading;
    reading.decimalSeparator = request.separator;
    step = [fresh, notes, reading, reader = services_.Reader](const Progress& progress) {
      ReadOptions withProgress = reading;
      withProgress.progress = progress;
      *notes = reader(*fresh, withProgress);
    };
  }
  return Run(QStringLiteral("Reading data\u2026"), std::move(step),
             [this, fresh, notes, request](const StepOutcome& outcome) {
               if (Failed(QStringLiteral("Read data"), outcome)) return;
               data_ = fresh;
               // The result was of the data set just replaced.
               result_.reset();
               emit readFinished(request, *notes);
             });
}

bool WindowSession::StartPrepare(const PrepareChoice& choice) {
  if (Busy()) return false;
  // The grid goes on showing the data set while the step prepares its own copy.
  std::shared_ptr<const DataSet> data = data_;
  auto made = std::make_shared<std::optional<PreparedData>>();
  return Run(
      QStringLiteral("Preparing data\u2026"),
      [data, made, choice, preparation = services_.Preparation](const Progress& progress) {
        *made = preparation(*data, choice, PrepareStepName(choice), progress);
      },
      [this, made](const StepOutcome& outcome) {
        if (Failed(QStringLiteral("Prepare data"), outcome)) return;
        data_ = std::make_shared<DataSet>(std::move((*made)->Data));
        emit prepared();
      });
}

bool WindowSession::StartCalculate(const CalculateRequest& request, std::size_t pagingThreshold) {
  if (Busy()) return false;
  // The grid and the step read the data set meanwhile; the classic path's
  // preparation comes back as a new one.
  std::shared_ptr<const DataSet> data = data_;
  auto result = std::make_shared<std::optional<CalculateOutcome>>();
  auto keptOnFailure = std::make_shared<std::optional<DataSet>>();
  CalculateRequest keeping = request;
  keeping.keepOnFailure = [keptOnFailure](DataSet prepared) {
    *keptOnFailure = std::move(prepared);
  };
  auto report = std::make_shared<CalculatedReport>();
  return Run(
      QStringLiteral("Calculating\u2026"),
      [data, result, report, keeping, calculation = services_.Calculation,
       indexer = services_.ReportIndexer, pagingThreshold](const Progress& progress) {
        CalculateRequest withProgress = keeping;
        withProgress.progress = progress;
        *result = calculation(*data, withProgress);
        if ((*result)->Outcome != PcaOutcome::Converged) return;
        // A failure to read the report is told after the result is kept, as
        // the calculation itself succeeded.
        try {
          const std::string& path = (*result)->Result.ReportPath;
          const auto size = static_cast<std::size_t>(OpenedReport(path).info().st_size);
          if (size > pagingThreshold) {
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
      },
      [this, result, report, keptOnFailure](const StepOutcome& outcome) {
        if (outcome.cancelled) {
          emit stepCancelled(QStringLiteral("Calculate"));
          return;
        }
        // The data set keeps what Calculate did, its preparation and its report path.
        if (outcome.error) {
          if (*keptOnFailure) data_ = std::make_shared<DataSet>(std::move(**keptOnFailure));
          Failed(QStringLiteral("Calculate"), outcome);
          return;
        }
        CalculateOutcome& computed = **result;
        if (computed.Prepared)
          data_ = std::make_shared<DataSet>(std::move(*computed.Prepared));
        else if (computed.Outcome == PcaOutcome::Converged)
          data_->ReportPath = computed.Result.ReportPath;
        if (computed.Outcome == PcaOutcome::NonConvergence) {
          emit notConverged();
          return;
        }
        result_ = std::move(computed.Result);
        emit calculated(*report);
      });
}

bool WindowSession::StartStep(const QString& label, std::function<void(const Progress&)> work,
                              std::function<void(const StepOutcome&)> done) {
  if (Busy()) return false;
  return Run(label, std::move(work), std::move(done));
}

}  // namespace vantor
