// A main window in a fresh working directory, built with services whose file
// dialog and message boxes are test doubles and whose steps and questions are
// the fixture's to replace (the program's own until a test does). A click
// starts a step and returns; Click waits for the steps it started to end.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/VantorMainWin.h"
#include "ui/messages.h"
#include "ui/method_dialog.h"
#include "ui/window_services.h"
#include "ui/window_session.h"

namespace vantor {

// Readable failure output for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << "{" << texts.join("\", \"").toStdString() << "}";
}

// Answers the dialog with the queued paths; an empty entry (or none) cancels.
class ScriptedDialog : public TOpenDialog {
 public:
  std::deque<QString> answers;
  int runs = 0;
  QString Execute(QWidget*) override {
    ++runs;
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Keeps every message and its caption instead of showing it, and answers each
// question with the next queued answer; none left is No, the box's default.
class CapturedMessages : public MessageDisplay {
 public:
  QStringList errors, errorCaptions;
  QStringList notices, noticeCaptions;
  QStringList questions, questionCaptions;
  std::deque<bool> answers;
  void ShowError(const QString& caption, const QString& text) override {
    errorCaptions << caption;
    errors << text;
  }
  void ShowMessage(const QString& caption, const QString& text) override {
    noticeCaptions << caption;
    notices << text;
  }
  bool AskYesNo(const QString& caption, const QString& question) override {
    questionCaptions << caption;
    questions << question;
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// How long a step may take before the test counts it as stuck: a guard against
// a hang, not a measure.
inline constexpr int kStepStuckMs = 600000;

// Waits until `session` runs no step: each started from an outcome (the read
// again after the separator question) is waited for as well.
inline void WaitForSteps(WindowSession& session) {
  while (session.Busy()) {
    QSignalSpy ended(&session, &WindowSession::stepEnded);
    ASSERT_TRUE(ended.wait(kStepStuckMs)) << "the step did not end";
  }
}

class WindowTest : public ::testing::Test {
 protected:
  // The window's services: the doubles above, and steps and questions that go
  // through the fixture's members below, so that a test may replace them
  // between commands.
  WindowServices Services() {
    WindowServices services = DefaultWindowServices();
    services.Messages = std::shared_ptr<MessageDisplay>(&messages, [](MessageDisplay*) {});
    auto scripted = std::make_shared<ScriptedDialog>();
    dialog = scripted.get();
    services.OpenDialog = std::move(scripted);
    services.Reader = [this](DataSet& data, const ReadOptions& options) {
      return Reader(data, options);
    };
    services.ImagingReader = [this](const std::string& path, const PeakChoice& choice,
                                    const Progress& progress) {
      return ImagingReader(path, choice, progress);
    };
    services.Preparation = [this](DataSet data, const PrepareChoice& choice,
                                  const std::string& step, const Progress& progress) {
      return Preparation(std::move(data), choice, step, progress);
    };
    services.Calculation = [this](const DataSet& data, const CalculateRequest& request) {
      return Calculation(data, request);
    };
    services.ReportIndexer = [this](const std::string& path, const Progress& progress) {
      return ReportIndexer(path, progress);
    };
    services.AskPeaks = [this, ask = services.AskPeaks](
                            QWidget* parent, const PeakSuggestion& suggestion,
                            MessageDisplay& display, const PeakChoice& last) {
      return AskPeaks ? AskPeaks(suggestion) : ask(parent, suggestion, display, last);
    };
    services.ChooseMethod = [this, choose = services.ChooseMethod](
                                QWidget* parent, AnalysisChoice& choice, MessageDisplay& display) {
      return ChooseMethod ? ChooseMethod(choice) : choose(parent, choice, display);
    };
#ifdef VANTOR_HAVE_PLOTS
    services.Plots.saveFile = [this](QWidget*, const QString& caption, const QString&,
                                     const QString&) { return PlotsAnswers.value(caption); };
    services.Plots.openFile = [this](QWidget*, const QString& caption, const QString&) {
      return PlotsAnswers.value(caption);
    };
    services.Plots.message = [this](QWidget*, const QString& text) { PlotsMessages << text; };
#endif
    return services;
  }

  void SetUp() override {
    ASSERT_TRUE(workDir.isValid());
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(workDir.path().toStdString());
    // Each window starts with the regional separator, whatever an earlier test chose.
    QSettings(QStringLiteral("Vantor"), QStringLiteral("Vantor")).remove(QStringLiteral("Reading"));
    const WindowServices defaults = DefaultWindowServices();
    Reader = defaults.Reader;
    ImagingReader = defaults.ImagingReader;
    Preparation = defaults.Preparation;
    Calculation = defaults.Calculation;
    ReportIndexer = defaults.ReportIndexer;
    form = std::make_unique<TForm1>(Services());
  }
  void TearDown() override {
    form.reset();
    std::filesystem::current_path(previousDir);
  }

  // Writes `bytes` to `name` in the working directory; returns the absolute path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = (std::filesystem::current_path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Clicks `button` and waits for the steps the click started to end.
  void Click(QAbstractButton* button) {
    button->click();
    WaitForSteps(form->Session());
  }

  // Runs Read data with the dialog answering `path`.
  void ReadData(const std::string& path) {
    dialog->answers.push_back(QString::fromStdString(path));
    Click(form->ButtonReadData);
  }

  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  QString Cell(int column, int row) const {
    return form->StringGrid1->gridModel()->CellText(column, row);
  }

  QTemporaryDir workDir;
  std::filesystem::path previousDir;
  CapturedMessages messages;
  // The steps the window runs, on its worker thread.
  std::function<ReadNotes(DataSet&, const ReadOptions&)> Reader;
  std::function<ImagingTable(const std::string&, const PeakChoice&, const Progress&)> ImagingReader;
  std::function<PreparedData(DataSet, const PrepareChoice&, const std::string&, const Progress&)>
      Preparation;
  std::function<CalculateOutcome(const DataSet&, const CalculateRequest&)> Calculation;
  std::function<ReportIndex(const std::string&, const Progress&)> ReportIndexer;
  // The answers of the Peaks and Method dialogs; unset, the dialogs themselves.
  std::function<std::optional<PeakChoice>(const PeakSuggestion&)> AskPeaks;
  std::function<bool(AnalysisChoice&)> ChooseMethod;
  ScriptedDialog* dialog = nullptr;
  // The plots window's file dialogs answer by their caption ("Apply model");
  // its messages are kept.
  QMap<QString, QString> PlotsAnswers;
  QStringList PlotsMessages;
  // Last member: destroyed first, while the steps and doubles it uses stand.
  std::unique_ptr<TForm1> form;
};

// A tabbed-format file: the 13 descriptor headings, then `names`; each row
// holds its four descriptors, nine more empty fields and its values.
inline std::string TabbedFile(const std::vector<std::string>& names,
                              const std::vector<std::vector<std::string>>& rows) {
  std::string text = "Filename\tIon\tSample\tComment";
  for (int i = 5; i <= 13; ++i)
    text += "\tD" + std::to_string(i);
  for (const auto& name : names)
    text += "\t" + name;
  text += "\r\n";
  int sample = 0;
  for (const auto& values : rows) {
    ++sample;
    text += "f" + std::to_string(sample) + ".ita\t+\ts" + std::to_string(sample) + "\tc";
    for (int i = 5; i <= 13; ++i)
      text += "\t";
    for (const auto& value : values)
      text += "\t" + value;
    text += "\r\n";
  }
  return text;
}

}  // namespace vantor
