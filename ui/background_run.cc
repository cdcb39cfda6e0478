#include "ui/background_run.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPromise>
#include <memory>

namespace vantor {

namespace {

// Shared by the window and the worker: a cancelled step outlives Run.
struct StepState {
  std::function<void()> step;
  std::exception_ptr error;
  QPromise<void> done;
};

// Restores the cursor on every way out of Run.
struct BusyCursor {
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A short step finishes before the dialog would only flash.
constexpr int kDialogDelayMs = 400;

}  // namespace

BackgroundRunner::BackgroundRunner() {
  pool_.setMaxThreadCount(1);
}

BackgroundRunner::~BackgroundRunner() {
  pool_.waitForDone();
}

void BackgroundRunner::WaitForIdle() {
  pool_.waitForDone();
}

StepOutcome BackgroundRunner::Run(QWidget* parent, const QString& label,
                                  std::function<void()> step) {
  auto state = std::make_shared<StepState>();
  state->step = std::move(step);
  QFuture<void> future = state->done.future();

  QEventLoop loop;
  QFutureWatcher<void> watcher;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);

  QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, parent);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kDialogDelayMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);

  BusyCursor busy;
  pool_.start([state] {
    state->done.start();
    try {
      state->step();
    } catch (...) {
      state->error = std::current_exception();
    }
    // What the step captured (a cancelled step's copy) goes with the step.
    state->step = nullptr;
    state->done.finish();
  });
  if (!future.isFinished()) loop.exec();

  StepOutcome outcome;
  if (dialog.wasCanceled()) {
    outcome.cancelled = true;
    return outcome;
  }
  future.waitForFinished();
  outcome.error = state->error;
  return outcome;
}

}  // namespace vantor
