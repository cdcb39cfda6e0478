/*
 * Opens modal message boxes over the active window, titled with the application's name, and words
 * a caught exception for such a box.
 */
#include "ui/messages.h"

#include <QApplication>
#include <QMessageBox>

#include "numeric/errors.h"
#include "ui/text_decoding.h"

namespace vantor {

void MessageBoxDisplay::ShowError(const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
}

void MessageBoxDisplay::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  // Returns once the user has closed the box, so the caller waits.
  box.exec();
}

void ShowCommandError(MessageDisplay& display, const std::exception& error) {
  display.ShowError(DecodeBytes(AsShown(error.what())));
}

}  // namespace vantor
