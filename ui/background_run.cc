#include "ui/background_run.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPromise>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <memory>

namespace vantor {

namespace {

// Shared by the window and the worker.
struct StepState {
  std::function<void(const Progress&)> step;
  bool cancelled = false;  // the step ended by ECancelled
  std::exception_ptr error;
  std::atomic<bool> cancelRequested{false};
  // The stage and percentage last passed to the dialog, so that the worker
  // queues a call only when the bar would move.
  std::atomic<int> shown{-1};
  QPromise<void> done;
};

// Restores the cursor on every way out of Run.
struct BusyCursor {
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A progress dialog that stays until the step has ended: Cancel, Escape and the
// close button only ask the step to stop.
class StepDialog : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  void reject() override { emit canceled(); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    emit canceled();
  }
};

// A short step finishes before the dialog would only flash.
constexpr int kDialogDelayMs = 400;

QString Caption(ProgressStage stage) {
  QString name = QString::fromLatin1(ProgressStageName(stage));
  name[0] = name[0].toUpper();
  return name;
}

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
                                  std::function<void(const Progress&)> step) {
  auto state = std::make_shared<StepState>();
  state->step = std::move(step);
  QFuture<void> future = state->done.future();

  QEventLoop loop;
  QFutureWatcher<void> watcher;
  QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);

  StepDialog dialog(label, QString(), 0, 0, parent);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  dialog.setCancelButton(cancel);
  // The bar is moved directly: QProgressDialog::setValue would serve events from
  // inside the call that moves it.
  auto* bar = new QProgressBar(&dialog);
  dialog.setBar(bar);
  bar->setRange(0, 0);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kDialogDelayMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // In place of the dialog's own reaction, which hides it at once.
  QObject::disconnect(&dialog, &QProgressDialog::canceled, nullptr, nullptr);
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&dialog, cancel, state] {
    if (state->cancelRequested.exchange(true)) return;
    cancel->setEnabled(false);
    // A decomposition asks nothing while it runs, so the step stops only once it
    // is through; saying so tells the user why the dialog stays.
    const int shown = state->shown.load();
    const bool decomposing = shown >= 0 &&
                             shown / 1000 == static_cast<int>(ProgressStage::Decomposition) &&
                             shown % 1000 < 100;
    dialog.setLabelText(decomposing ? QString::fromUtf8(kFinishingDecomposition)
                                    : QStringLiteral("Cancelling\u2026"));
  });

  const Progress progress{[state, context = &dialog, bar](ProgressStage stage, double done) {
    if (state->cancelRequested.load()) return false;
    const int percent = std::clamp(static_cast<int>(done * 100), 0, 100);
    const int key = static_cast<int>(stage) * 1000 + percent;
    if (state->shown.exchange(key) != key) {
      // Queued to the window thread; dropped if the dialog has gone meanwhile.
      QMetaObject::invokeMethod(
          context,
          [bar, stage, percent, state] {
            if (state->cancelRequested.load()) return;
            bar->setFormat(Caption(stage) + QStringLiteral(" %p%"));
            bar->setRange(0, 100);
            bar->setValue(percent);
          },
          Qt::QueuedConnection);
    }
    return true;
  }};

  BusyCursor busy;
  pool_.start([state, progress] {
    state->done.start();
    try {
      state->step(progress);
    } catch (const ECancelled&) {
      state->cancelled = true;
    } catch (...) {
      state->error = std::current_exception();
    }
    state->step = nullptr;
    state->done.finish();
  });
  if (!future.isFinished()) loop.exec();
  future.waitForFinished();

  StepOutcome outcome;
  outcome.cancelled = state->cancelled;
  outcome.error = state->error;
  return outcome;
}

}  // namespace vantor
