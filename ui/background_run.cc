#include "ui/background_run.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <utility>

namespace vantor {

namespace {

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

// Shared by the window thread and the worker. The worker touches only the step,
// its outcome (read on the window thread once the step has ended) and the atomics.
struct BackgroundRunner::Running {
  std::function<void(const Progress&)> step;
  bool cancelled = false;  // the step ended by ECancelled
  std::exception_ptr error;
  std::atomic<bool> cancelRequested{false};
  // The stage and percentage last passed to the dialog, so that the worker
  // queues a call only when the bar would move.
  std::atomic<int> shown{-1};
  // The window thread's alone.
  Done done;
  QPointer<QProgressDialog> dialog;
  QPointer<QPushButton> cancel;
  QPointer<QProgressBar> bar;
};

BackgroundRunner::BackgroundRunner() {
  pool_.setMaxThreadCount(1);
}

BackgroundRunner::~BackgroundRunner() {
  if (!running_) return;
  // The window goes: the step is asked to stop and waited for, its outcome dropped.
  running_->cancelRequested = true;
  running_->done = nullptr;
  pool_.waitForDone();
  delete running_->dialog.data();
  QGuiApplication::restoreOverrideCursor();
}

void BackgroundRunner::WaitForIdle() {
  pool_.waitForDone();
}

void BackgroundRunner::Cancel() {
  if (!running_) return;
  const std::shared_ptr<Running> running = running_;
  if (running->cancelRequested.exchange(true)) return;
  if (running->cancel) running->cancel->setEnabled(false);
  // A decomposition asks nothing while it runs, so the step stops only once it
  // is through; saying so tells the user why the dialog stays.
  const int shown = running->shown.load();
  const bool decomposing = shown >= 0 &&
                           shown / 1000 == static_cast<int>(ProgressStage::Decomposition) &&
                           shown % 1000 < 100;
  if (running->dialog)
    running->dialog->setLabelText(decomposing ? QString::fromUtf8(kFinishingDecomposition)
                                              : QStringLiteral("Cancelling\u2026"));
}

bool BackgroundRunner::Start(QWidget* parent, const QString& label,
                             std::function<void(const Progress&)> step, Done done,
                             ProgressSeen seen) {
  if (running_) return false;
  auto running = std::make_shared<Running>();
  running->step = std::move(step);
  running->done = std::move(done);

  // Shown by the dialog itself after its delay, window-modal and without an
  // event loop of its own; deleted when the step has ended.
  auto* dialog = new StepDialog(label, QString(), 0, 0, parent);
  running->dialog = dialog;
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  running->cancel = cancel;
  dialog->setCancelButton(cancel);
  // The bar is moved directly: QProgressDialog::setValue would serve events from
  // inside the call that moves it.
  auto* bar = new QProgressBar(dialog);
  running->bar = bar;
  dialog->setBar(bar);
  bar->setRange(0, 0);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(kDialogDelayMs);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  // In place of the dialog's own reaction, which hides it at once.
  QObject::disconnect(dialog, &QProgressDialog::canceled, nullptr, nullptr);
  QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] { Cancel(); });

  const Progress progress{[this, running, seen](ProgressStage stage, double share) {
    if (running->cancelRequested.load()) return false;
    const int percent = std::clamp(static_cast<int>(share * 100), 0, 100);
    const int key = static_cast<int>(stage) * 1000 + percent;
    if (running->shown.exchange(key) != key) {
      // Queued to the window thread, to the runner, which outlives the step;
      // the bar is looked for there, as the dialog may have gone meanwhile.
      QMetaObject::invokeMethod(
          &context_,
          [stage, share, percent, running, seen] {
            if (running->cancelRequested.load()) return;
            QProgressBar* bar = running->bar;
            if (!bar) return;
            bar->setFormat(Caption(stage) + QStringLiteral(" %p%"));
            bar->setRange(0, 100);
            bar->setValue(percent);
            if (seen) seen(stage, share);
          },
          Qt::QueuedConnection);
    }
    return true;
  }};

  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  running_ = running;
  pool_.start([this, running, progress] {
    try {
      running->step(progress);
    } catch (const ECancelled&) {
      running->cancelled = true;
    } catch (...) {
      running->error = std::current_exception();
    }
    running->step = nullptr;
    // Dropped with context_ when the runner goes first; its destructor waits for
    // this thread, so the call is queued before context_ can go.
    QMetaObject::invokeMethod(
        &context_, [this, running] { Finish(running); }, Qt::QueuedConnection);
  });
  return true;
}

void BackgroundRunner::Finish(const std::shared_ptr<Running>& running) {
  if (running_ != running) return;
  // The worker has let go of the step; waiting makes its outcome visible here.
  pool_.waitForDone();
  delete running->dialog.data();
  QGuiApplication::restoreOverrideCursor();
  running_.reset();
  StepOutcome outcome;
  outcome.cancelled = running->cancelled;
  outcome.error = running->error;
  if (const Done done = std::move(running->done)) done(outcome);
}

}  // namespace vantor
