#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>

#include "numeric/errors.h"
#include "ui/text_decoding.h"

namespace vantor {

void MessageBoxDisplay::ShowError(const QString& caption, const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

void MessageBoxDisplay::ShowMessage(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

bool MessageBoxDisplay::AskYesNo(const QString& caption, const QString& question) {
  return QMessageBox::question(QApplication::activeWindow(), caption, question,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString MessageCaption(const QString& what) {
  // The program's own name, not the application name, which is the executable's
  // when nothing sets it.
  return QStringLiteral("Vantor \u2014 ") + what;
}

void ShowCommandError(MessageDisplay& display, const QString& caption,
                      const std::exception& error) {
  display.ShowError(caption, DecodeBytes(AsShown(error.what())));
}

}  // namespace vantor
