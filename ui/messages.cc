#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <string>

#include "ui/text_decoding.h"

namespace vantor {

namespace {

class MessageBoxDisplay : public MessageDisplay {
 public:
  void ShowError(const QString& text) override {
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
  }
  void ShowMessage(const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
};

MessageBoxDisplay boxes;
MessageDisplay* current = &boxes;

}  // namespace

MessageDisplay& Messages() {
  return *current;
}

void SetMessageDisplay(MessageDisplay* display) {
  current = display ? display : &boxes;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

void ShowCommandError(const std::exception& error) {
  Messages().ShowError(DecodeBytes(ErrorBoxText(error.what())));
}

}  // namespace vantor
