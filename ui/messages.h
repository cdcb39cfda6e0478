// How the window tells the user things: the error box that ends a failed command
// and the simple notice box. The window owns its display; tests give it one that
// captures the texts instead of opening modal boxes.
#pragma once

#include <QString>
#include <exception>

namespace vantor {

class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  // A modal box with an error icon, an OK button and the application's title.
  virtual void ShowError(const QString& text) = 0;
  // A simple modal box: the text and an OK button.
  virtual void ShowMessage(const QString& text) = 0;
};

// The display that opens message boxes.
class MessageBoxDisplay : public MessageDisplay {
 public:
  void ShowError(const QString& text) override;
  void ShowMessage(const QString& text) override;
};

// Shows the error that ended a command, as AsShown words it; the bytes are
// decoded as the data's are.
void ShowCommandError(MessageDisplay& display, const std::exception& error);

}  // namespace vantor
