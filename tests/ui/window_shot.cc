// Renders the main window after "Read data" of a given file and "Calculate", and
// saves it as a PNG: the screenshot of the documentation.
// Usage: vantor_window_shot DATA_FILE OUTPUT_PNG
#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <cstdio>

#include "ui/VantorMainWin.h"
#include "ui/messages.h"

namespace vantor {

namespace {

class FixedChoice : public TOpenDialog {
 public:
  explicit FixedChoice(QString path) : path_(std::move(path)) {}
  QString Execute(QWidget*) override { return path_; }

 private:
  QString path_;
};

// A screenshot run has nobody to press OK: messages go to the terminal.
class PrintedMessages : public MessageDisplay {
 public:
  void ShowError(const QString& caption, const QString& text) override { Print(caption, text); }
  void ShowMessage(const QString& caption, const QString& text) override { Print(caption, text); }
  // Nobody answers: No, the box's default.
  bool AskYesNo(const QString& caption, const QString& question) override {
    Print(caption, question);
    return false;
  }
  int count = 0;

 private:
  void Print(const QString& caption, const QString& text) {
    ++count;
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
  }
};

}  // namespace

}  // namespace vantor

using namespace vantor;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_FILE OUTPUT_PNG\n", argv[0]);
    return 2;
  }
  auto messages = std::make_shared<PrintedMessages>();
  WindowServices services = DefaultWindowServices();
  services.Messages = messages;
  services.OpenDialog = std::make_shared<FixedChoice>(QFileInfo(argv[1]).absoluteFilePath());
  TForm1 form(services);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "the window was not exposed\n");
  for (QPushButton* button : {form.ButtonReadData, form.ButtonCalculate}) {
    button->click();
    while (form.Session().Busy())
      QTest::qWait(10);
  }
  QTest::qWait(200);
  const bool saved = form.grab().save(QString::fromLocal8Bit(argv[2]), "PNG");
  return saved && messages->count == 0 ? 0 : 1;
}
