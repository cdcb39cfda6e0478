// Runs the main window offscreen through "Read data" of a file and "Calculate",
// then exits: the whole-process figures of the window (peak memory, wall time
// under /usr/bin/time -v) beside those of vantor-pca on the same file.
//
// Usage: window_run [--components K] [--report full|compact] [--sample-norm N]
//                   [--transform T] [--scaling S] [--centre yes|no] [--eigen E]
//                   DATA_FILE
//
// The options are vantor-pca's, so that the two run the same analysis: K factors
// kept, the report's layout, and a method run (any of the method options makes
// one; without them the window's own choice stands, the classic path unless its
// settings hold a method). The window has no control for K or the layout and its
// method comes from its settings, so they are set on the Calculate request
// through the Calculation of the window's services, the rest of the command running as the
// window runs it. The
// report goes next to the data file, as the window writes it. Exit status 0 when
// the report was written and shown, 1 when the window showed an error. It also
// prints the longest time the window's event loop went without serving a 10 ms
// timer during the two commands: the longest the window could not repaint, and
// each pause above 50 ms with when it ended and what the window was last told
// (the step's stage and share, or the outcome it was showing). Each click
// starts its step and returns, as in the program; the driver serves the
// window's events until the step's outcome has arrived.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/compute/method.h"
#include "analysis/run/commands.h"
#include "analysis/run/process_setup.h"
#include "ui/VantorMainWin.h"
#include "ui/messages.h"
#include "ui/window_services.h"
#include "ui/window_session.h"

namespace vantor {

namespace {

class FixedChoice : public TOpenDialog {
 public:
  explicit FixedChoice(QString path) : path_(std::move(path)) {}
  QString Execute(QWidget*) override { return path_; }

 private:
  QString path_;
};

// Nobody is there to press OK: errors and notices go to the terminal.
class PrintedMessages : public MessageDisplay {
 public:
  void ShowError(const QString&, const QString& text) override {
    ++errors;
    std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
  }
  void ShowMessage(const QString&, const QString& text) override {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
  // Nobody answers: No, the box's default, so the read is measured as the file gave it.
  bool AskYesNo(const QString&, const QString& question) override {
    std::fprintf(stderr, "%s\n", question.toLocal8Bit().constData());
    return false;
  }
  int errors = 0;
};

// Clicks `button` and serves the window's events until the steps it started have ended.
void RunToEnd(TForm1& form, QPushButton* button) {
  button->click();
  QEventLoop loop;
  QObject::connect(&form.Session(), &WindowSession::stepEnded, &loop, [&] {
    if (!form.Session().Busy()) loop.quit();
  });
  if (form.Session().Busy()) loop.exec();
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--components K] [--report full|compact] [--sample-norm N]\n"
               "       [--transform T] [--scaling S] [--centre yes|no] [--eigen E] DATA_FILE\n",
               program);
  return 2;
}

// What the options ask of the Calculate request.
struct RunChoice {
  int components = 0;
  ReportLayout report = ReportLayout::Automatic;
  std::optional<Method> method;
  std::optional<Decomposition::Solver> solver;
};

// The method and report options as vantor-pca reads them (analysis/compute/
// method.h parses the words); false for an option it does not know or a bad value.
bool ParseChoice(const char* option, const char* value, RunChoice& choice) {
  const std::string_view o(option), v(value);
  auto method = [&]() -> Method& {
    if (!choice.method) choice.method.emplace();
    return *choice.method;
  };
  try {
    if (o == "--components") {
      choice.components = std::atoi(value);
      return choice.components > 0;
    }
    if (o == "--report") {
      if (v != "full" && v != "compact") return false;
      choice.report = v == "full" ? ReportLayout::Full : ReportLayout::Compact;
    } else if (o == "--sample-norm") {
      ParseNormalisation(v, method());
    } else if (o == "--transform") {
      ParseTransform(v, method());
    } else if (o == "--scaling") {
      method().scaling = ParseScaling(v);
    } else if (o == "--centre") {
      method().centre = ParseCentre(v);
    } else if (o == "--eigen") {
      choice.solver = ParseSolver(v);
    } else {
      return false;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %s: %s\n", option, value, e.what());
    return false;
  }
  return true;
}

}  // namespace

}  // namespace vantor

using namespace vantor;

int main(int argc, char** argv) {
  SetUpProcess(ProcessKind::Window);  // as the window program starts
  // Offscreen unless the caller chose a platform: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  UseCNumbers();
  RunChoice choice;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && i + 1 < argc) {
      if (!ParseChoice(argv[i], argv[i + 1], choice)) return Usage(argv[0]);
      ++i;
    } else if (file == nullptr && argv[i][0] != '-') {
      file = argv[i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (file == nullptr) return Usage(argv[0]);
  if (choice.method) CheckMethod(*choice.method);

  auto messages = std::make_shared<PrintedMessages>();
  WindowServices services = DefaultWindowServices();
  services.Messages = messages;
  services.OpenDialog = std::make_shared<FixedChoice>(QFileInfo(file).absoluteFilePath());
  services.Calculation = [choice](const DataSet& data, const CalculateRequest& request) {
    CalculateRequest asked = request;
    if (choice.components > 0) asked.Pca.Components = choice.components;
    if (choice.method) asked.Pca.Analysis = choice.method;
    if (choice.solver) asked.Pca.Decompose.solver = *choice.solver;
    if (choice.report != ReportLayout::Automatic) asked.Report = choice.report;
    return RunCalculate(data, asked);
  };
  TForm1 form(services);
  form.show();
  QApplication::processEvents();
  QElapsedTimer sinceTick;
  qint64 longestPause = 0;
  // Each pause above 50 ms, with when it ended and what the window was doing:
  // the last thing the session told.
  struct Pause {
    qint64 length, end;
    std::string during;
  };
  std::vector<Pause> pauses;
  std::string during = "starting";
  QElapsedTimer sinceStart;
  WindowSession& session = form.Session();
  QObject::connect(&session, &WindowSession::busyChanged, [&](bool busy) {
    during = busy ? "a step started" : "a step ended, its outcome shown";
  });
  QObject::connect(&session, &WindowSession::progress, [&](ProgressStage stage, double share) {
    during = std::string(ProgressStageName(stage)) + " " +
             std::to_string(static_cast<int>(share * 100)) + " %";
  });
  QObject::connect(&session, &WindowSession::readFinished,
                   [&] { during = "showing the data read"; });
  QObject::connect(&session, &WindowSession::calculated, [&] { during = "showing the report"; });
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 pause = sinceTick.restart();
    longestPause = std::max(longestPause, pause);
    if (pause > 50) pauses.push_back({pause, sinceStart.elapsed(), during});
  });
  ticks.start(10);
  sinceStart.start();
  sinceTick.start();
  RunToEnd(form, form.ButtonReadData);
  if (messages->errors == 0) RunToEnd(form, form.ButtonCalculate);
  QApplication::processEvents();
  longestPause = std::max(longestPause, sinceTick.elapsed());
  ticks.stop();
  const bool shown = !form.RichEdit2->document()->isEmpty();
  std::printf("samples %d, variables %d, report %s (%s)\n", form.LoadedData().NumSamples,
              form.LoadedData().NumVars, form.LoadedData().ReportPath.c_str(),
              shown ? "shown" : "not shown");
  std::printf("longest pause of the event loop: %lld ms\n", static_cast<long long>(longestPause));
  for (const Pause& pause : pauses)
    std::printf("  pause of %lld ms ending at %lld ms, after: %s\n",
                static_cast<long long>(pause.length), static_cast<long long>(pause.end),
                pause.during.c_str());
  return messages->errors == 0 && shown ? 0 : 1;
}
