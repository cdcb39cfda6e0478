// Runs one step of a window command on a worker thread, so that the window keeps
// serving its events while it works: a window-modal progress dialog with a
// Cancel button and a busy cursor stand while the step runs. Start returns at
// once, with no event loop of its own; the step's outcome comes back to the
// window thread as a queued call of the step's `done`, after the dialog is gone
// and the cursor restored.
//
// The step gets a Progress (data/progress.h) to hand to the core. Its callback
// moves the dialog's bar (the stage in the label, the share of it done in the
// bar, passed to the window thread as a queued call) and returns false once the
// user pressed Cancel, upon which the core's next Check throws ECancelled. Cancel
// therefore stops the step itself: the dialog stays, saying it is cancelling
// (or, when the step last reported a decomposition under way, which asks nothing
// until it is through, kFinishingDecomposition), until the step has unwound, so a
// cancelled step leaves no work behind and the next one starts at once. The
// step's own end decides the outcome: ECancelled is a cancel, and a step that
// finished although Cancel came late (past its last Check, a report already in
// place) counts as finished, so that what the window shows is what the step
// left on disk. A step that never asks its Progress runs to its end. One step
// runs at a time on the runner's own thread; destroying the runner cancels the
// step that runs, waits for it and drops its outcome.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>

#include "data/progress.h"

class QWidget;

namespace vantor {

// The dialog's label after a Cancel that came during a decomposition.
inline constexpr const char* kFinishingDecomposition = "finishing the decomposition\u2026";

struct StepOutcome {
  bool cancelled = false;    // the step ended by ECancelled
  std::exception_ptr error;  // what else the step threw, when it finished by throwing
};

class BackgroundRunner {
 public:
  using Done = std::function<void(const StepOutcome&)>;
  // Told on the window thread of each change of the bar: the stage and the share done.
  using ProgressSeen = std::function<void(ProgressStage, double)>;

  BackgroundRunner();
  ~BackgroundRunner();
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;

  // Starts `step` on the worker with the progress dialog, labelled `label`, over
  // `parent`, and returns; `done` follows on the window thread when the step has
  // ended. False, starting nothing, while another step runs.
  bool Start(QWidget* parent, const QString& label, std::function<void(const Progress&)> step,
             Done done, ProgressSeen seen = {});

  // True from Start until just before the step's `done` is called.
  bool Busy() const { return running_ != nullptr; }
  // What the dialog's Cancel does; nothing when no step runs.
  void Cancel();
  // Waits until no step runs on the worker; the outcome still comes as a queued call.
  void WaitForIdle();

 private:
  struct Running;
  void Finish(const std::shared_ptr<Running>& running);

  QThreadPool pool_;
  std::shared_ptr<Running> running_;
  // The queued outcomes' receiver: gone with the runner, so an outcome that
  // arrives after it is dropped.
  QObject context_;
};

}  // namespace vantor
