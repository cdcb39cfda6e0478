// Runs one step of a window command on a worker thread, so that the window keeps
// repainting while it works: a modal progress dialog with a Cancel button and a
// busy cursor stand while the step runs.
//
// The step gets a Progress (data/progress.h) to hand to the core. Its callback
// moves the dialog's bar (the stage in the label, the share of it done in the
// bar, passed to the window thread as a queued call) and returns false once the
// user pressed Cancel, upon which the core's next Check throws ECancelled. Cancel
// therefore stops the step itself: the dialog stays, saying it is cancelling
// (or, when the step last reported a decomposition under way, which asks nothing
// until it is through, kFinishingDecomposition), and the window keeps serving its events until the
// step has unwound; Run returns only when the step has ended, so a cancelled step leaves no work
// behind and the next one starts at once. The step's own end decides the
// outcome: ECancelled is a cancel, and a step that finished although Cancel came
// late (past its last Check, a report already in place) counts as finished, so
// that what the window shows is what the step left on disk. A step that never
// asks its Progress runs to its end. Steps run one at a time on the runner's own
// thread; destroying the runner waits for it.
#pragma once

#include <QString>
#include <QThreadPool>
#include <exception>
#include <functional>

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
  BackgroundRunner();
  ~BackgroundRunner();
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;

  // Runs `step` on the worker with the progress dialog, labelled `label`, over
  // `parent`; returns when the step has ended.
  StepOutcome Run(QWidget* parent, const QString& label, std::function<void(const Progress&)> step);

  // Waits until no step runs.
  void WaitForIdle();

 private:
  QThreadPool pool_;
};

}  // namespace vantor
