// The window's command layer: a click starts its step on the worker and
// returns with no event loop of its own, the outcome arrives as a signal after
// the step, nothing else starts meanwhile, and closing the window while a step
// runs cancels it and ends cleanly; the plots window's Apply model runs its
// read and scoring on the same worker.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "numeric/errors.h"
#include "tests/ui/window_fixture.h"
#include "ui/text_decoding.h"

#ifdef VANTOR_HAVE_PLOTS
#include "ui/plots/PlotsWindow.h"
#endif

namespace vantor {

namespace {

// Holds a step on the worker until the test lets it go.
struct Latch {
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  void Wait() {
    entered = true;
    while (!open)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// `vars` variables over `samples` samples of scattered values, none constant.
std::string ScatteredTable(int vars, int samples) {
  std::string text = "scattered\n" + std::to_string(vars) + "\n";
  for (int v = 1; v <= vars; ++v)
    text += "V" + std::to_string(v) + "\n";
  text += std::to_string(samples) + "\n";
  std::uint32_t state = 12345;
  for (int j = 0; j < samples; ++j) {
    for (int v = 0; v < vars; ++v) {
      state = state * 1103515245u + 12345u;
      text += std::to_string(10 + v + static_cast<int>((state >> 16) % 1000) / 100.0) + " ";
    }
    text += "\n";
  }
  return text;
}

const char* const kThreeVariables =
    "three variables\n3\nA\nB\nC\n3\n"
    "1 0.125 0\n"
    "2.5 250.49 0\n"
    "12.5 -3 30\n";

class SessionTest : public WindowTest {
 protected:
  void TearDown() override {
    latch.open = true;
    if (form) WaitForSteps(form->Session());
    WindowTest::TearDown();
  }
  // The window's commands, enabled or not.
  std::vector<bool> CommandsEnabled() const {
    return {form->ButtonReadData->isEnabled(),  form->Button1->isEnabled(),
            form->ButtonCalculate->isEnabled(), form->ButtonMethod->isEnabled(),
            form->ButtonPlots->isEnabled(),     form->ReadDataShortcut->isEnabled()};
  }
  Latch latch;
};

TEST_F(SessionTest, AClickStartsTheStepReturnsAndTheOutcomeFollows) {
  ReadData(WriteFile("three.txt", kThreeVariables));
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  int calculations = 0;
  Calculation = [&](const DataSet& data, const CalculateRequest& request) {
    ++calculations;
    latch.Wait();
    return RunCalculate(data, request);
  };
  // The level of event loops inside the click handler, as the step starts.
  const int testLevel = QThread::currentThread()->loopLevel();
  int levelAtStart = -1;
  QObject::connect(&form->Session(), &WindowSession::busyChanged, form.get(), [&](bool busy) {
    if (busy) levelAtStart = QThread::currentThread()->loopLevel();
  });
  QSignalSpy ended(&form->Session(), &WindowSession::stepEnded);
  int calculatedSignals = 0;
  QObject::connect(&form->Session(), &WindowSession::calculated, form.get(),
                   [&](CalculatedReport&) { ++calculatedSignals; });

  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->ButtonCalculate->setFocus();
  form->ButtonCalculate->click();
  EXPECT_TRUE(form->Session().Busy()) << "the click returned with its step running";
  EXPECT_EQ(levelAtStart, testLevel) << "no event loop runs inside the handler";
  EXPECT_FALSE(form->LastResult().has_value());
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return latch.entered.load(); }, kStepStuckMs));

  // While it runs, no command starts another step, by any way in.
  form->ButtonCalculateClick();
  form->Button1Click();
  form->ButtonReadDataClick();
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_FALSE(form->Session().StartCalculate(CalculateRequest{}, kReportPagingThreshold));
  EXPECT_FALSE(form->Session().StartPrepare(PrepareChoice{}));
  EXPECT_FALSE(form->Session().StartRead(ReadRequest{}));
  EXPECT_EQ(dialog->runs, 1) << "Read data asked for no file";
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(calculatedSignals, 0);

  latch.open = true;
  WaitForSteps(form->Session());
  EXPECT_EQ(calculations, 1);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(calculatedSignals, 1);
  ASSERT_TRUE(form->LastResult().has_value());
  EXPECT_EQ(form->LastResult()->NumVars, 3);
  EXPECT_FALSE(form->RichEdit2->toPlainText().isEmpty());
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
  EXPECT_TRUE(form->ButtonCalculate->hasFocus()) << "the focus is back where it was";
  EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
}

// Each way a step ends has its signal, under the command's name, and only it;
// the stages the step reports come as progress on the window thread.
TEST_F(SessionTest, EachOutcomeHasItsSignal) {
  WindowSession& session = form->Session();
  QStringList failed, cancelled;
  int read = 0;
  std::vector<ProgressStage> stages;
  bool progressOnWindowThread = true;
  QObject::connect(
      &session, &WindowSession::stepFailed, form.get(),
      [&](const QString& command, const QString& message) { failed << command << message; });
  QObject::connect(&session, &WindowSession::stepCancelled, form.get(),
                   [&](const QString& command) { cancelled << command; });
  QObject::connect(&session, &WindowSession::readFinished, form.get(),
                   [&](const ReadRequest&, const ReadNotes&) { ++read; });
  QObject::connect(&session, &WindowSession::progress, form.get(),
                   [&](ProgressStage stage, double) {
                     stages.push_back(stage);
                     progressOnWindowThread &= QThread::currentThread() == qApp->thread();
                   });

  const std::string missing = (std::filesystem::current_path() / "missing.txt").string();
  ReadData(missing);
  ASSERT_EQ(failed.size(), 2);
  EXPECT_EQ(failed[0], "Read data");
  // The reader's own error, as the user reads it.
  QString thrown;
  try {
    DataSet scratch;
    scratch.DataPath = missing;
    ReadDataFile(scratch, ReadOptions{});
  } catch (const std::exception& error) {
    thrown = DecodeBytes(AsShown(error.what()));
  }
  EXPECT_FALSE(thrown.isEmpty());
  EXPECT_EQ(failed[1], thrown);
  EXPECT_EQ(messages.errorCaptions, QStringList{MessageCaption("Read data")});
  EXPECT_EQ(messages.errors, QStringList{failed[1]});

  // Asks its Progress until it is told to stop.
  Reader = [&](DataSet&, const ReadOptions& options) -> ReadNotes {
    for (;;) {
      options.progress.Check(ProgressStage::Reading, 0.5);
      latch.entered = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  dialog->answers.push_back(QString::fromStdString(WriteFile("three.txt", kThreeVariables)));
  form->ButtonReadData->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stages.empty(); }, kStepStuckMs));
  session.Cancel();
  WaitForSteps(session);
  EXPECT_EQ(cancelled, QStringList{"Read data"});
  EXPECT_EQ(read, 0);
  EXPECT_EQ(failed.size(), 2) << "a cancel is no failure";
  EXPECT_EQ(messages.errors.size(), 1);
  EXPECT_TRUE(messages.notices.isEmpty());
  EXPECT_EQ(stages.front(), ProgressStage::Reading);
  EXPECT_TRUE(progressOnWindowThread);
  EXPECT_TRUE(form->LoadedData().DataPath.empty());

  Reader = DefaultWindowServices().Reader;
  ReadData(WriteFile("three.txt", kThreeVariables));
  EXPECT_EQ(read, 1);
  EXPECT_EQ(form->LoadedData().NumVars, 3);
}

// Closing the window cancels the step that runs and the outcome still comes;
// destroying it while a step runs cancels and waits for it. Either way the
// step ends by the cancel, no dialog or busy cursor is left and no message shown.
TEST_F(SessionTest, ClosingWhileAStepRunsCancelsItAndEndsCleanly) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "closed");
    form = std::make_unique<TForm1>(Services());
    form->show();
    ReadData(WriteFile("three.txt", kThreeVariables));
    std::atomic<bool> entered{false}, stoppedByCancel{false};
    Calculation = [&](const DataSet&, const CalculateRequest& request) -> CalculateOutcome {
      try {
        for (;;) {
          request.progress.Check(ProgressStage::Statistics, 0.0);
          entered = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      } catch (const ECancelled&) {
        stoppedByCancel = true;
        throw;
      }
    };
    QSignalSpy cancelled(&form->Session(), &WindowSession::stepCancelled);
    form->ButtonCalculate->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.load(); }, kStepStuckMs));
    if (destroy) {
      form.reset();
    } else {
      form->close();
      EXPECT_FALSE(form->isVisible());
      WaitForSteps(form->Session());
      EXPECT_EQ(cancelled.count(), 1);
      form.reset();
    }
    EXPECT_TRUE(stoppedByCancel);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
      EXPECT_EQ(qobject_cast<QProgressDialog*>(window), nullptr);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_TRUE(messages.notices.isEmpty()) << messages.notices.join("|").toStdString();
    Calculation = RunCalculate;
  }
}

#ifdef VANTOR_HAVE_PLOTS
// Apply model opened from the main window reads the file to score and scores
// it on the window's worker, behind its progress dialog: the click returns
// with the step running and the main window's commands resting, the
// prediction comes with the outcome, and a second Apply model meanwhile is
// refused with a message.
TEST_F(SessionTest, ApplyModelFromThePlotsRunsOnTheWorker) {
  form->MethodChoice = {Method{}, {}};
  const std::string data = WriteFile("scattered.txt", ScatteredTable(5, 30));
  ReadData(data);
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  Click(form->ButtonPlots);
  PlotsWindow* plots = form->Plots;
  ASSERT_NE(plots, nullptr);
  const QString modelPath = workDir.filePath("scattered-model.json");
  PlotsAnswers["Save model"] = modelPath;
  plots->findChild<QPushButton*>("saveModel")->click();
  ASSERT_TRUE(PlotsMessages.isEmpty()) << PlotsMessages.join("|").toStdString();
  ASSERT_TRUE(std::filesystem::exists(modelPath.toStdString()));

  PlotsAnswers["Apply model"] = modelPath;
  PlotsAnswers["Data to score"] = QString::fromStdString(data);
  std::atomic<int> reads{0};
  std::atomic<QThread*> readThread{nullptr};
  Reader = [&](DataSet& read, const ReadOptions& options) {
    ++reads;
    readThread = QThread::currentThread();
    latch.Wait();
    return ReadDataFile(read, options);
  };
  QWidget* bar = plots->findChild<QWidget*>("predictionBar");
  ASSERT_NE(bar, nullptr);
  plots->findChild<QPushButton*>("applyModel")->click();
  EXPECT_TRUE(form->Session().Busy());
  EXPECT_FALSE(bar->isVisibleTo(plots));
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return latch.entered.load(); }, kStepStuckMs));
  plots->findChild<QPushButton*>("applyModel")->click();
  ASSERT_EQ(PlotsMessages.size(), 1);
  EXPECT_TRUE(PlotsMessages[0].startsWith("Another command is running"))
      << PlotsMessages[0].toStdString();

  latch.open = true;
  WaitForSteps(form->Session());
  EXPECT_EQ(reads.load(), 1);
  EXPECT_NE(readThread.load(), qApp->thread());
  EXPECT_TRUE(bar->isVisibleTo(plots));
  EXPECT_TRUE(plots->findChild<QLabel*>("predictionCaption")->text().contains("scattered"));
  EXPECT_EQ(PlotsMessages.size(), 1);
  EXPECT_EQ(CommandsEnabled(), std::vector<bool>(6, true));
  EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
}
#endif

}  // namespace

}  // namespace vantor
