// A main window in a fresh working directory, with the file dialog and the
// message boxes replaced by test doubles.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ui/VantorMainWin.h"
#include "ui/messages.h"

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

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(workDir.isValid());
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(workDir.path().toStdString());
    // Each window starts with the regional separator, whatever an earlier test chose.
    QSettings(QStringLiteral("Vantor"), QStringLiteral("Vantor")).remove(QStringLiteral("Reading"));
    form = std::make_unique<TForm1>();
    form->SetMessageDisplay(&messages);
    auto scripted = std::make_unique<ScriptedDialog>();
    dialog = scripted.get();
    form->OpenDialog1 = std::move(scripted);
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

  // Runs Read data with the dialog answering `path`.
  void ReadData(const std::string& path) {
    dialog->answers.push_back(QString::fromStdString(path));
    form->ButtonReadData->click();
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
  std::unique_ptr<TForm1> form;
  ScriptedDialog* dialog = nullptr;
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
