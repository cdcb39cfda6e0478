// Runs one step of a window command on a worker thread, so that the window keeps
// repainting while it works: a modal progress dialog with a Cancel button and a
// busy cursor stand while the step runs.
//
// The core cannot be interrupted, so Cancel does not stop the step: Run returns
// at once and the step runs on to its end on the worker, where what it made is
// dropped. A step must therefore work only on what it owns (a copy of the data
// set), which its caller drops when Run reports a cancel; files the step writes
// itself (a report) may still be written after the cancel. Steps run one at a
// time on the runner's own thread, so a new step waits, behind the progress
// dialog, for a cancelled one still running. Destroying the runner waits for it.
#pragma once

#include <QString>
#include <QThreadPool>
#include <exception>
#include <functional>

class QWidget;

namespace vantor {

struct StepOutcome {
  bool cancelled = false;
  std::exception_ptr error;  // what the step threw, when it finished by throwing
};

class BackgroundRunner {
 public:
  BackgroundRunner();
  ~BackgroundRunner();
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;

  // Runs `step` on the worker with the progress dialog, labelled `label`, over
  // `parent`; returns when the step has finished or the user cancelled.
  StepOutcome Run(QWidget* parent, const QString& label, std::function<void()> step);

  // Waits until no step runs, a cancelled one included.
  void WaitForIdle();

 private:
  QThreadPool pool_;
};

}  // namespace vantor
