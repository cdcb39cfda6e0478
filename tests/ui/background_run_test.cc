// The three commands' steps on the worker thread: the progress dialog, the busy
// cursor, Cancel stopping the step and leaving everything as it was (the report
// file on disk included), and a normal run as before.
#include <QCheckBox>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "analysis/output/atomic_file.h"
#include "tests/ui/window_fixture.h"
#include "ui/background_run.h"
#include "ui/report_pager.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

const char* const kThreeVariables =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0\n"
    "12.5 -3 30\n";

// Blocks the worker until the test lets it go.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<bool> entered{false};
  void Wait() {
    entered = true;
    while (!open)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// What the progress dialog looked like when the test pressed its Cancel.
struct SeenWhileRunning {
  bool dialogFound = false;
  bool windowModal = false;
  bool hasCancel = false;
  bool busyCursor = false;
  QString label;
  int barValue = -1;
  QString barFormat;
};

QProgressDialog* DialogOf(QWidget* parent) {
  return parent->findChild<QProgressDialog*>();
}

// Calls `act` on the window thread, from a timer, once `ready` holds. The timer
// firing at all shows that the window's events are served while a step runs.
void WhenReady(QWidget* parent, std::function<bool()> ready, std::function<void()> act) {
  auto* timer = new QTimer(parent);
  QObject::connect(timer, &QTimer::timeout, parent, [timer, ready, act] {
    if (!ready()) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(2);
}

// Notes what the dialog shows, then presses its Cancel.
void NoteAndCancel(QWidget* parent, SeenWhileRunning& seen) {
  auto* dialog = DialogOf(parent);
  seen.dialogFound = dialog != nullptr;
  if (!dialog) return;
  seen.windowModal = dialog->windowModality() == Qt::WindowModal;
  auto* cancel = dialog->findChild<QPushButton*>();
  seen.hasCancel = cancel != nullptr;
  const QCursor* cursor = QGuiApplication::overrideCursor();
  seen.busyCursor = cursor && cursor->shape() == Qt::BusyCursor;
  seen.label = dialog->labelText();
  if (auto* bar = dialog->findChild<QProgressBar*>()) {
    seen.barValue = bar->value();
    seen.barFormat = bar->format();
  }
  if (cancel) cancel->click();
}

// Once the step has entered the gate, notes what is shown, presses Cancel and
// opens the gate: a step that finds it open must find itself cancelled too.
void CancelWhenRunning(QWidget* parent, Gate& gate, SeenWhileRunning& seen) {
  WhenReady(
      parent, [&gate] { return gate.entered.load(); },
      [parent, &gate, &seen] {
        NoteAndCancel(parent, seen);
        gate.open = true;
      });
}

// Stops a step at a chosen progress report: the first one `at` accepts waits
// there until the test has pressed Cancel, then answers what the window's
// callback answers. The step is thus cancelled at a known point, with no timing;
// a window that did not pass the Cancel on lets the step run on (and the test fail).
struct CancelPoint {
  std::function<bool(ProgressStage, double)> at;
  std::atomic<bool> reached{false};
  std::atomic<bool> release{false};  // set once Cancel has been pressed

  Progress Around(const Progress& window) {
    return Progress{[this, window](ProgressStage stage, double done) {
      const bool go = !window.callback || window.callback(stage, done);
      if (!go || reached || !at(stage, done)) return go;
      reached = true;
      while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return !window.callback || window.callback(stage, done);
    }};
  }
};

// Once the step stands at the point: `inspect`, then what the dialog shows, then Cancel.
void CancelAt(
    QWidget* parent, CancelPoint& point, SeenWhileRunning& seen,
    std::function<void()> inspect = [] {}) {
  WhenReady(
      parent, [&point] { return point.reached.load(); },
      [parent, &point, &seen, inspect] {
        inspect();
        NoteAndCancel(parent, seen);
        point.release = true;
      });
}

// Starts `step` and waits, in the test's own event loop, for its outcome.
StepOutcome RunToEnd(BackgroundRunner& runner, QWidget* parent, const QString& label,
                     std::function<void(const Progress&)> step) {
  std::optional<StepOutcome> outcome;
  QEventLoop loop;
  EXPECT_TRUE(runner.Start(parent, label, std::move(step), [&](const StepOutcome& ended) {
    outcome = ended;
    loop.quit();
  }));
  if (!outcome) loop.exec();
  EXPECT_FALSE(runner.Busy());
  return outcome.value_or(StepOutcome{});
}

TEST(BackgroundRunner, ReportsFinishingThrowingAndCancelling) {
  QWidget parent;
  BackgroundRunner runner;
  int ran = 0;
  StepOutcome finished = RunToEnd(runner, &parent, "step", [&ran](const Progress&) { ++ran; });
  EXPECT_FALSE(finished.cancelled);
  EXPECT_FALSE(finished.error);
  EXPECT_EQ(ran, 1);

  StepOutcome threw = RunToEnd(runner, &parent, "step",
                               [](const Progress&) { throw std::runtime_error("failed"); });
  EXPECT_FALSE(threw.cancelled);
  ASSERT_TRUE(threw.error);
  try {
    std::rethrow_exception(threw.error);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "failed");
  }

  // A step that reports half of its statistics done and goes on asking; after
  // Cancel it takes its time to unwind, and the dialog must stay meanwhile.
  Gate reported;
  std::atomic<bool> cancelSeen{false}, mayUnwind{false}, stepEnded{false}, ranOn{false};
  SeenWhileRunning seen;
  WhenReady(
      &parent,
      [&] {
        // Shown (after its delay) and at half: the state Cancel must not take down.
        QProgressDialog* dialog = DialogOf(&parent);
        auto* bar = dialog ? dialog->findChild<QProgressBar*>() : nullptr;
        return reported.entered && bar && bar->value() == 50 && dialog->isVisible();
      },
      [&] {
        NoteAndCancel(&parent, seen);
        reported.open = true;
      });
  QString labelWhileUnwinding;
  bool cancelEnabledWhileUnwinding = true;
  bool shownWhileUnwinding = false;
  WhenReady(
      &parent, [&] { return cancelSeen.load(); },
      [&] {
        if (auto* dialog = DialogOf(&parent)) {
          labelWhileUnwinding = dialog->labelText();
          shownWhileUnwinding = dialog->isVisible();
          cancelEnabledWhileUnwinding = dialog->findChild<QPushButton*>()->isEnabled();
        }
        mayUnwind = true;
      });
  StepOutcome cancelled = RunToEnd(runner, &parent, "Waiting", [&](const Progress& progress) {
    try {
      for (;;) {
        const bool pressed = reported.open;
        progress.Check(ProgressStage::Statistics, 0.5);
        reported.entered = true;
        if (pressed) {
          ranOn = true;  // the Check after Cancel did not stop the step
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } catch (const ECancelled&) {
      cancelSeen = true;
      while (!mayUnwind)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stepEnded = true;
      throw;
    }
  });
  EXPECT_FALSE(ranOn);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(cancelled.error);
  EXPECT_TRUE(stepEnded) << "the outcome comes only when the step has ended";
  EXPECT_TRUE(seen.dialogFound);
  EXPECT_TRUE(seen.windowModal);
  EXPECT_TRUE(seen.hasCancel);
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_EQ(seen.label, "Waiting");
  EXPECT_EQ(seen.barValue, 50);
  EXPECT_EQ(seen.barFormat, "Statistics %p%");
  EXPECT_EQ(labelWhileUnwinding, QString::fromUtf8("Cancelling\u2026"));
  EXPECT_FALSE(cancelEnabledWhileUnwinding);
  EXPECT_TRUE(shownWhileUnwinding);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(DialogOf(&parent), nullptr);

  // A step that never asks its Progress, or whose last question came before the
  // Cancel, runs to its end and counts as finished.
  Gate late;
  SeenWhileRunning seenLate;
  WhenReady(
      &parent, [&late] { return late.entered.load(); },
      [&] {
        NoteAndCancel(&parent, seenLate);
        late.open = true;
      });
  bool lateEnded = false;
  StepOutcome finishedLate = RunToEnd(runner, &parent, "late", [&](const Progress&) {
    late.Wait();
    lateEnded = true;
  });
  EXPECT_TRUE(seenLate.hasCancel);
  EXPECT_FALSE(finishedLate.cancelled);
  EXPECT_FALSE(finishedLate.error);
  EXPECT_TRUE(lateEnded);
}

class CancelTest : public WindowTest {
 protected:
  void TearDown() override {
    gate.open = true;
    form->WaitForBackgroundWork();
    WindowTest::TearDown();
  }
  Gate gate;
  SeenWhileRunning seen;
};

// Everything Cancel must leave as it was.
struct WindowState {
  DataSet data;
  std::vector<QString> cells;
  QString report;
  bool plotsEnabled;
  bool hasResult;
  QString title;

  static WindowState Of(const TForm1& form) {
    WindowState state{form.LoadedData(),
                      {},
                      form.RichEdit2->toPlainText(),
                      form.ButtonPlots->isEnabled(),
                      form.LastResult().has_value(),
                      form.windowTitle()};
    const DataGridModel* model = form.StringGrid1->gridModel();
    for (int r = 0; r < model->GridRowCount(); ++r)
      for (int c = 0; c < model->GridColumnCount(); ++c)
        state.cells.push_back(model->CellText(c, r));
    return state;
  }
};

void ExpectSame(const WindowState& before, const WindowState& after) {
  EXPECT_EQ(after.data.DataPath, before.data.DataPath);
  EXPECT_EQ(after.data.ReportPath, before.data.ReportPath);
  EXPECT_EQ(after.data.NumVars, before.data.NumVars);
  EXPECT_EQ(after.data.NumSamples, before.data.NumSamples);
  EXPECT_EQ(after.data.VarNames, before.data.VarNames);
  EXPECT_EQ(after.data.Values, before.data.Values);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.report, before.report);
  EXPECT_EQ(after.plotsEnabled, before.plotsEnabled);
  EXPECT_EQ(after.hasResult, before.hasResult);
  EXPECT_EQ(after.title, before.title);
}

TEST_F(CancelTest, CancelledCalculateLeavesDataGridReportAndPlotsAsTheyWere) {
  ReadData(WriteFile("three.txt", kThreeVariables));
  Click(form->ButtonCalculate);  // a report and a result to keep
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_TRUE(form->LastResult().has_value());
  const PcaResult earlier = *form->LastResult();
  const WindowState before = WindowState::Of(*form);

  // A calculation that hands back a changed data set, as one failing after its
  // preparation would, then waits to be cancelled: the window must drop it.
  Calculation = [this](const DataSet& data, const CalculateRequest& request) -> CalculateOutcome {
    DataSet changed = data;
    changed.NumVars = 1;
    changed.VarNames[1] = "changed";
    changed.Values[1][1] = -1;
    request.keepOnFailure(std::move(changed));
    gate.entered = true;
    for (;;) {
      const bool pressed = gate.open;
      request.progress.Check(ProgressStage::Statistics, 0.0);
      // Not stopped after Cancel: not converged, which the window would say.
      if (pressed) return CalculateOutcome{};
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  CancelWhenRunning(form.get(), gate, seen);
  Click(form->ButtonCalculate);
  EXPECT_TRUE(seen.dialogFound);
  EXPECT_EQ(seen.label, QString::fromUtf8("Calculating\u2026"));
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(messages.notices.isEmpty());
  ExpectSame(before, WindowState::Of(*form));
  EXPECT_EQ(form->LastResult()->NumVars, earlier.NumVars);

  // The window goes on: a new Calculate runs as before.
  Calculation = RunCalculate;
  Click(form->ButtonCalculate);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->RichEdit2->toPlainText(), before.report);
}

// The temporary files of reports in the working directory, with their sizes.
std::vector<std::uintmax_t> PartialFileSizes() {
  std::vector<std::uintmax_t> sizes;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().find(kPartialMarker) != std::string::npos)
      sizes.push_back(entry.file_size());
  return sizes;
}

// A plain file of `vars` variables over `samples` samples, no variable constant.
std::string PlainTable(int vars, int samples) {
  std::string text = "table\n" + std::to_string(vars) + "\n";
  for (int v = 1; v <= vars; ++v)
    text += "V" + std::to_string(v) + "\n";
  text += std::to_string(samples) + "\n";
  for (int j = 1; j <= samples; ++j) {
    for (int v = 1; v <= vars; ++v)
      text += std::to_string((j * 7 + v * 13) % 17 + v) + " ";
    text += "\n";
  }
  return text;
}

TEST_F(CancelTest, CancelledReadLeavesEverythingAsItWasAndTheNextReadWorks) {
  ReadData(WriteFile("three.txt", kThreeVariables));
  Click(form->ButtonCalculate);  // a report and a result to keep
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  const WindowState before = WindowState::Of(*form);

  // Wide enough that the reader reports part of its lines done: it is stopped
  // within the values, with fresh arrays half filled.
  const std::string wide = WriteFile("wide.txt", PlainTable(1100, 1000));
  CancelPoint point;
  point.at = [](ProgressStage stage, double done) {
    return stage == ProgressStage::Reading && done > 0 && done < 1;
  };
  Reader = [&point](DataSet& data, const ReadOptions& options) {
    ReadOptions stopped = options;
    stopped.progress = point.Around(options.progress);
    return ReadDataFile(data, stopped);
  };
  CancelAt(form.get(), point, seen);
  ReadData(wide);
  EXPECT_TRUE(point.reached);
  EXPECT_EQ(seen.label, QString::fromUtf8("Reading data\u2026"));
  EXPECT_EQ(seen.barFormat, "Reading %p%");
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(messages.notices.isEmpty());
  ExpectSame(before, WindowState::Of(*form));

  Reader = [](DataSet& data, const ReadOptions& options) { return ReadDataFile(data, options); };
  ReadData(wide);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->LoadedData().NumVars, 1100);
  EXPECT_EQ(form->LoadedData().NumSamples, 1000);
  EXPECT_EQ(form->StringGrid1->gridModel()->GridColumnCount(), 1101);
  EXPECT_EQ(form->StringGrid1->gridModel()->FullText(1100, 1000),
            QString::number((1000 * 7 + 1100 * 13) % 17 + 1100));
  EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
}

// Cancel at each stage of Calculate, the report's own writing included: the old
// report keeps its bytes, no temporary file stays, the window is as it was, and
// the next Calculate writes and shows its report.
TEST_F(CancelTest, CancelledCalculateKeepsTheOldReportAndLeavesNoTemporaryFile) {
  const std::string older = "an older report\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::optional<Method> method;
    std::function<bool(ProgressStage, double)> at;
    bool stopsWithinTheReport;  // a temporary file with part of the report stands meanwhile
  };
  const Case cases[] = {
      {"classic, within its preparation", kThreeVariables, std::nullopt,
       [](ProgressStage stage, double done) {
         return stage == ProgressStage::Statistics && done == 1.0;
       },
       false},
      {"classic, before the report", kThreeVariables, std::nullopt,
       [](ProgressStage stage, double) { return stage == ProgressStage::Writing; }, false},
      {"method run, after its decomposition", PlainTable(200, 40), Method{},
       [](ProgressStage stage, double done) {
         return stage == ProgressStage::Decomposition && done == 0.5;
       },
       false},
      {"method run, within the report", PlainTable(200, 40), Method{},
       [](ProgressStage stage, double done) { return stage == ProgressStage::Writing && done > 0; },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->MethodChoice = {c.method, {}};
    Calculation = RunCalculate;
    ReadData(WriteFile("table.txt", c.file));
    Click(form->ButtonCalculate);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    const std::string reportPath = form->LoadedData().ReportPath;
    std::ofstream(reportPath, std::ios::binary | std::ios::trunc) << older;
    const WindowState before = WindowState::Of(*form);
    const int resultVars = form->LastResult()->NumVars;

    CancelPoint point;
    point.at = c.at;
    Calculation = [&point](const DataSet& data, const CalculateRequest& request) {
      CalculateRequest stopped = request;
      stopped.progress = point.Around(request.progress);
      return RunCalculate(data, stopped);
    };
    std::vector<std::uintmax_t> partialWhileStopped;
    SeenWhileRunning seenHere;
    CancelAt(form.get(), point, seenHere, [&] { partialWhileStopped = PartialFileSizes(); });
    Click(form->ButtonCalculate);
    EXPECT_TRUE(point.reached);
    EXPECT_EQ(seenHere.label, QString::fromUtf8("Calculating\u2026"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_TRUE(messages.notices.isEmpty());
    ExpectSame(before, WindowState::Of(*form));
    EXPECT_EQ(form->LastResult()->NumVars, resultVars);
    EXPECT_EQ(ReadBytes(reportPath), older);
    EXPECT_TRUE(PartialFileSizes().empty());
    if (c.stopsWithinTheReport) {
      ASSERT_EQ(partialWhileStopped.size(), 1u);
      EXPECT_GT(partialWhileStopped[0], 0u) << "the report was stopped halfway";
    }

    Calculation = RunCalculate;
    Click(form->ButtonCalculate);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    const std::string written = ReadBytes(reportPath);
    EXPECT_NE(written, older);
    EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(written));
    EXPECT_TRUE(PartialFileSizes().empty());
    messages.notices.clear();
  }
}

// Prepare data and Calculate through the core's own steps, each cancelled at its
// last question before the window would adopt what it made: the preparation
// with the log transform computed, and Calculate with the empty columns of a
// tabbed read removed and the analysis done. The grid shows the data set as it
// was while they run, and after the cancel the data set and the grid are as
// they were; the same steps run to their end change them.
TEST_F(CancelTest, CancelledPrepareAndCalculateLeaveTheShownDataAsItWas) {
  ReadData(WriteFile("ions.dat", TabbedFile({"A", "B"}, {{"2", "30"}, {"12", "40"}, {"7", "80"}})));
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_EQ(form->LoadedData().NumVars, TabbedVarCapacity);
  const WindowState before = WindowState::Of(*form);
  std::vector<QString> cellsWhileRunning;
  auto noteCells = [&] { cellsWhileRunning = WindowState::Of(*form).cells; };

  form->cbLogTransform->setChecked(true);
  CancelPoint preparing;
  preparing.at = [](ProgressStage stage, double done) {
    return stage == ProgressStage::Statistics && done == 1.0;
  };
  Preparation = [&preparing](DataSet data, const PrepareChoice& choice, const std::string& step,
                             const Progress& progress) {
    return RunPrepare(std::move(data), choice, step, preparing.Around(progress));
  };
  CancelAt(form.get(), preparing, seen, noteCells);
  Click(form->Button1);
  EXPECT_TRUE(preparing.reached);
  EXPECT_EQ(seen.label, QString::fromUtf8("Preparing data\u2026"));
  EXPECT_EQ(cellsWhileRunning, before.cells);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ExpectSame(before, WindowState::Of(*form));

  CancelPoint calculating;
  calculating.at = [](ProgressStage stage, double) { return stage == ProgressStage::Writing; };
  Calculation = [&calculating](const DataSet& data, const CalculateRequest& request) {
    CalculateRequest stopped = request;
    stopped.progress = calculating.Around(request.progress);
    return RunCalculate(data, stopped);
  };
  cellsWhileRunning.clear();
  SeenWhileRunning seenCalculating;
  CancelAt(form.get(), calculating, seenCalculating, noteCells);
  Click(form->ButtonCalculate);
  EXPECT_TRUE(calculating.reached);
  EXPECT_EQ(cellsWhileRunning, before.cells);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(messages.notices.isEmpty());
  ExpectSame(before, WindowState::Of(*form));
  EXPECT_FALSE(std::filesystem::exists("ions.out"));

  // To their end: Calculate keeps its preparation behind the grid, which goes on
  // showing the data as read; Prepare data then shows what it made of that.
  Calculation = RunCalculate;
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->LoadedData().NumVars, 2);
  EXPECT_EQ(WindowState::Of(*form).cells, before.cells);
  Preparation = RunPrepare;
  Click(form->Button1);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->StringGrid1->gridModel()->GridColumnCount(), 3);
  EXPECT_NEAR(form->StringGrid1->gridModel()->FullText(2, 3).toDouble(), std::log10(80.0), 1e-12);
}

// Cancel pressed the first time each stage of a step is reported, with an
// earlier report next to the data file. Up to the report being put in place the
// step ends as cancelled and leaves the window, the data set and that report as
// they were, and no temporary file; a Cancel while the paged view scans the new
// report comes after it was put in place and counts as finished, the view then
// showing the report's head. Either way the same command then runs to its end.
// While a decomposition, which asks nothing as it runs, is under way the dialog
// says it is finishing it instead of cancelling.
TEST_F(CancelTest, CancelAtEachStageEndsTheStepAndTheWindowGoesOn) {
  const std::string older = "an older report\r\n";
  enum class Where { Reader, Calculation, Indexer };
  struct Case {
    const char* what;
    std::string file;
    std::optional<Method> method;
    Where where;
    std::function<bool(ProgressStage, double)> at;
    bool paged;     // the report is larger than the window holds
    bool finishes;  // the Cancel comes after the report was put in place
  };
  auto first = [](ProgressStage wanted) {
    return [wanted](ProgressStage stage, double) { return stage == wanted; };
  };
  const Case cases[] = {
      {"reading", kThreeVariables, std::nullopt, Where::Reader, first(ProgressStage::Reading),
       false, false},
      {"statistics", kThreeVariables, std::nullopt, Where::Calculation,
       first(ProgressStage::Statistics), false, false},
      {"decomposition, classic", kThreeVariables, std::nullopt, Where::Calculation,
       first(ProgressStage::Decomposition), false, false},
      {"decomposition, method run", PlainTable(200, 40), Method{}, Where::Calculation,
       first(ProgressStage::Decomposition), false, false},
      {"writing", kThreeVariables, std::nullopt, Where::Calculation, first(ProgressStage::Writing),
       false, false},
      {"writing, partway through the report", PlainTable(200, 40), Method{}, Where::Calculation,
       [](ProgressStage stage, double done) { return stage == ProgressStage::Writing && done > 0; },
       false, false},
      {"writing, paged", kThreeVariables, std::nullopt, Where::Calculation,
       first(ProgressStage::Writing), true, false},
      {"loading the paged view", kThreeVariables, std::nullopt, Where::Indexer,
       first(ProgressStage::Reading), true, true},
      {"loading the paged view, method run", PlainTable(200, 40), Method{}, Where::Indexer,
       first(ProgressStage::Reading), true, true},
  };
  const auto reader = Reader;
  const auto indexer = ReportIndexer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader = reader;
    Calculation = RunCalculate;
    ReportIndexer = indexer;
    form->MethodChoice = {c.method, {}};
    form->ReportPagingThreshold = c.paged ? 0 : kReportPagingThreshold;
    const std::string dataPath = WriteFile("table.txt", c.file);
    ReadData(dataPath);
    Click(form->ButtonCalculate);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    ASSERT_EQ(form->ReportPages->Paging(), c.paged);
    const std::string reportPath = form->LoadedData().ReportPath;
    std::ofstream(reportPath, std::ios::binary | std::ios::trunc) << older;
    const WindowState before = WindowState::Of(*form);
    messages.notices.clear();

    CancelPoint point;
    point.at = c.at;
    switch (c.where) {
      case Where::Reader:
        Reader = [&point](DataSet& data, const ReadOptions& options) {
          ReadOptions stopped = options;
          stopped.progress = point.Around(options.progress);
          return ReadDataFile(data, stopped);
        };
        break;
      case Where::Calculation:
        Calculation = [&point](const DataSet& data, const CalculateRequest& request) {
          CalculateRequest stopped = request;
          stopped.progress = point.Around(request.progress);
          return RunCalculate(data, stopped);
        };
        break;
      case Where::Indexer:
        ReportIndexer = [&point, indexer](const std::string& path, const Progress& progress) {
          return indexer(path, point.Around(progress));
        };
        break;
    }
    QString labelAfterCancel;
    WhenReady(
        form.get(), [&point] { return point.reached.load(); },
        [&] {
          SeenWhileRunning seenHere;
          NoteAndCancel(form.get(), seenHere);
          if (QProgressDialog* dialog = DialogOf(form.get()))
            labelAfterCancel = dialog->labelText();
          point.release = true;
        });
    if (c.where == Where::Reader)
      ReadData(dataPath);
    else
      Click(form->ButtonCalculate);
    ASSERT_TRUE(point.reached);
    EXPECT_EQ(DialogOf(form.get()), nullptr);
    EXPECT_EQ(labelAfterCancel,
              QString::fromUtf8(c.at(ProgressStage::Decomposition, 0.0) ? kFinishingDecomposition
                                                                        : "Cancelling\u2026"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    EXPECT_TRUE(PartialFileSizes().empty());
    const std::string onDisk = ReadBytes(reportPath);
    if (c.finishes) {
      EXPECT_NE(onDisk, older);
      EXPECT_FALSE(form->ReportPages->Paging());
      EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(onDisk));
      EXPECT_TRUE(form->ButtonPlots->isEnabled());
      EXPECT_EQ(form->LoadedData().ReportPath, reportPath);
    } else {
      EXPECT_EQ(onDisk, older);
      ExpectSame(before, WindowState::Of(*form));
      EXPECT_EQ(form->ReportPages->Paging(), c.paged);
    }

    // The window answers: the same command, undisturbed, runs to its end.
    Reader = reader;
    Calculation = RunCalculate;
    ReportIndexer = indexer;
    if (c.where == Where::Reader) {
      ReadData(dataPath);
      EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
      EXPECT_EQ(form->LoadedData().DataPath, dataPath);
      EXPECT_EQ(form->StringGrid1->gridModel()->GridColumnCount(), before.data.NumVars + 1);
      EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
      EXPECT_EQ(ReadBytes(reportPath), older);
    } else {
      Click(form->ButtonCalculate);
      EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
      const std::string written = ReadBytes(reportPath);
      EXPECT_NE(written, older);
      EXPECT_EQ(form->ReportPages->Paging(), c.paged);
      if (!c.paged) {
        EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(written));
      }
      EXPECT_TRUE(PartialFileSizes().empty());
    }
    messages.notices.clear();
  }
}

TEST_F(CancelTest, ANormalRunClosesTheDialogAndRestoresTheCursor) {
  ReadData(WriteFile("three.txt", kThreeVariables));
  for (QPushButton* button : {form->Button1, form->ButtonCalculate}) {
    Click(button);
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr) << button->text().toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << button->text().toStdString();
  }
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(ReadBytes(form->LoadedData().ReportPath)));
}

}  // namespace

}  // namespace vantor
