// The three commands' steps on the worker thread: the progress dialog, the busy
// cursor, Cancel leaving everything as it was, and a normal run as before.
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "tests/ui/window_fixture.h"
#include "ui/background_run.h"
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
};

// Once the step is running, notes what is shown and presses Cancel. The timer
// firing at all shows the window's events are served while the step runs.
void CancelWhenRunning(QWidget* parent, Gate& gate, SeenWhileRunning& seen) {
  auto* timer = new QTimer(parent);
  QObject::connect(timer, &QTimer::timeout, parent, [timer, parent, &gate, &seen] {
    if (!gate.entered) return;
    timer->stop();
    timer->deleteLater();
    auto* dialog = parent->findChild<QProgressDialog*>();
    seen.dialogFound = dialog != nullptr;
    if (!dialog) return;
    seen.windowModal = dialog->windowModality() == Qt::WindowModal;
    auto* cancel = dialog->findChild<QPushButton*>();
    seen.hasCancel = cancel != nullptr;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.busyCursor = cursor && cursor->shape() == Qt::BusyCursor;
    seen.label = dialog->labelText();
    if (cancel) cancel->click();
  });
  timer->start(5);
}

TEST(BackgroundRunner, ReportsFinishingThrowingAndCancelling) {
  QWidget parent;
  BackgroundRunner runner;
  int ran = 0;
  StepOutcome finished = runner.Run(&parent, "step", [&ran] { ++ran; });
  EXPECT_FALSE(finished.cancelled);
  EXPECT_FALSE(finished.error);
  EXPECT_EQ(ran, 1);

  StepOutcome threw = runner.Run(&parent, "step", [] { throw std::runtime_error("failed"); });
  EXPECT_FALSE(threw.cancelled);
  ASSERT_TRUE(threw.error);
  try {
    std::rethrow_exception(threw.error);
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "failed");
  }

  Gate gate;
  SeenWhileRunning seen;
  std::atomic<bool> stepEnded{false};
  CancelWhenRunning(&parent, gate, seen);
  StepOutcome cancelled = runner.Run(&parent, "Waiting", [&] {
    gate.Wait();
    stepEnded = true;
  });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(stepEnded) << "Run returned only when the step ended";
  EXPECT_TRUE(seen.dialogFound);
  EXPECT_TRUE(seen.windowModal);
  EXPECT_TRUE(seen.hasCancel);
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_EQ(seen.label, "Waiting");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);
  // The cancelled step runs on to its end; the next step waits for it.
  gate.open = true;
  bool afterIt = false;
  runner.Run(&parent, "next", [&] { afterIt = stepEnded; });
  EXPECT_TRUE(afterIt);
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
    WindowState state{form.LoadedData,
                      {},
                      form.RichEdit2->toPlainText(),
                      form.ButtonPlots->isEnabled(),
                      form.LastResult.has_value(),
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
  form->ButtonCalculate->click();  // a report and a result to keep
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  ASSERT_TRUE(form->LastResult.has_value());
  const PcaResult earlier = *form->LastResult;
  const WindowState before = WindowState::Of(*form);

  // A calculation that changes its data set, then waits to be let go.
  form->Calculation = [this](DataSet& data, const CalculateRequest& request) {
    data.NumVars = 1;
    data.VarNames[1] = "changed";
    data.Values[1][1] = -1;
    gate.Wait();
    return RunCalculate(data, request);
  };
  CancelWhenRunning(form.get(), gate, seen);
  form->ButtonCalculate->click();
  EXPECT_TRUE(seen.dialogFound);
  EXPECT_EQ(seen.label, QString::fromUtf8("Calculating\u2026"));
  EXPECT_TRUE(seen.busyCursor);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_TRUE(messages.notices.isEmpty());
  ExpectSame(before, WindowState::Of(*form));
  EXPECT_EQ(form->LastResult->NumVars, earlier.NumVars);

  // The window goes on: after the cancelled step ends, a new Calculate runs as before.
  gate.open = true;
  form->Calculation = RunCalculate;
  form->ButtonCalculate->click();
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->RichEdit2->toPlainText(), before.report);
}

TEST_F(CancelTest, ANormalRunClosesTheDialogAndRestoresTheCursor) {
  ReadData(WriteFile("three.txt", kThreeVariables));
  for (QPushButton* button : {form->Button1, form->ButtonCalculate}) {
    button->click();
    EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr) << button->text().toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << button->text().toStdString();
  }
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(ReadBytes(form->LoadedData.ReportPath)));
}

}  // namespace

}  // namespace vantor
