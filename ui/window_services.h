// What the main window works through instead of reaching for the core, the
// platform's dialogs and message boxes itself: the steps it runs on its worker
// thread (the reads, Prepare data, Calculate and the scan of a large report),
// the file chooser of Read data, the questions of the Peaks and Method dialogs,
// where messages go, and the plots window's part (ui/plots/plots_services.h),
// which the window hands on when it opens its plots. The window is given them
// once, at construction; DefaultWindowServices gives the program's own. Tests
// give steps that stop at a chosen point, choosers that answer and a display
// that keeps the messages.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/run/commands.h"
#include "data/dataset.h"
#include "data/imaging/peak_choice.h"
#include "data/progress.h"
#include "data/readers.h"
#include "ui/analysis_choice.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"
#include "ui/peak_choice_dialog.h"
#include "ui/report_index.h"

#ifdef VANTOR_HAVE_PLOTS
#include "ui/plots/plots_services.h"
#endif

namespace vantor {

struct WindowServices {
  // The steps, each run on the worker thread and asking its Progress.
  // Read data of a tab-delimited or plain file (ReadDataFile).
  std::function<ReadNotes(DataSet&, const ReadOptions&)> Reader;
  // The read of an imaging file as its peak table (OpenSpectra and ReadImagingTable).
  std::function<ImagingTable(const std::string&, const PeakChoice&, const Progress&)> ImagingReader;
  // Prepare data (RunPrepare).
  std::function<PreparedData(DataSet, const PrepareChoice&, const std::string&, const Progress&)>
      Preparation;
  // The Calculate sequence (RunCalculate).
  std::function<CalculateOutcome(const DataSet&, const CalculateRequest&)> Calculation;
  // The scan of a report too large to hold (IndexReport, ui/report_index.h).
  std::function<ReportIndex(const std::string&, const Progress&)> ReportIndexer;

  // On the window thread.
  // The file of Read data.
  std::shared_ptr<TOpenDialog> OpenDialog;
  // The peaks of an imaging file about to be read, opened on the last choice;
  // nothing when the user cancelled (the Peaks dialog).
  std::function<std::optional<PeakChoice>(QWidget* parent, const PeakSuggestion&, MessageDisplay&,
                                          const PeakChoice& last)>
      AskPeaks;
  // The Method dialog on the choice; true, with the choice replaced, when accepted.
  std::function<bool(QWidget* parent, AnalysisChoice&, MessageDisplay&)> ChooseMethod;
  // Errors, notices and questions (message boxes).
  std::shared_ptr<MessageDisplay> Messages;

#ifdef VANTOR_HAVE_PLOTS
  // The plots window's choosers and messages; its data reader and step runner
  // are the window's own (the Reader above, and its worker).
  PlotsServices Plots;
#endif
};

WindowServices DefaultWindowServices();

}  // namespace vantor
