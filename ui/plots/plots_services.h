// What the plots window works through instead of reaching for the platform
// itself: the file choosers of its saves and of Apply model, where its refusals
// and failures are told, the reader of a data file to score, and how Apply
// model's core work (the read and the scoring) is run. The window is given them
// once, at construction; DefaultPlotsServices opens the platform's dialogs and
// message boxes and runs the work at once on the window thread. The main window
// gives its plots window a runner that puts the work on its worker thread
// behind its progress dialog (ui/window_session.h); tests give choosers that
// answer and a sink that keeps the messages.
#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "data/dataset.h"
#include "data/progress.h"

class QWidget;

namespace vantor {

struct PlotsServices {
  // Asks for the path of a file to write (or to read, for the open chooser);
  // an empty path cancels.
  using FileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
  // The save chooser offers `suggested`, the name the window proposes.
  using SaveChooser = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& filter, const QString& suggested)>;
  SaveChooser saveFile;
  FileChooser openFile;
  // The message of a refused or failed action.
  std::function<void(QWidget* parent, const QString& message)> message;
  // Reads the data file at data.DataPath into `data`, asking `progress`
  // (data/readers.h, "." as the decimal separator by default); throws what the
  // reader throws. It may run on a worker thread.
  std::function<void(DataSet& data, const Progress& progress)> readData;
  // Runs `work` (core work, which may run on a worker thread and asks its
  // Progress) under `label`, then `done` on the window thread with how it
  // ended: cancelled, or the error it threw, or neither; `done` is not called
  // when the window that ran it went meanwhile. False, running nothing, while
  // another step of the main window runs.
  using StepDone = std::function<void(bool cancelled, std::exception_ptr error)>;
  std::function<bool(const QString& label, std::function<void(const Progress&)> work,
                     StepDone done)>
      runStep;
};

PlotsServices DefaultPlotsServices();

}  // namespace vantor
