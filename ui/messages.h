// How the window tells the user things: the error box that ends a failed command
// and the simple notice box. The display is replaceable so that tests capture
// the texts instead of opening modal boxes.
#pragma once

#include <QString>
#include <exception>
#include <string_view>

namespace vantor {

class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  // A modal box with an error icon, an OK button and the application's title.
  virtual void ShowError(const QString& text) = 0;
  // A simple modal box: the text and an OK button.
  virtual void ShowMessage(const QString& text) = 0;
};

// The display in use; by default one that opens message boxes.
MessageDisplay& Messages();
// Replaces the display (nullptr restores the message boxes). Not owned.
void SetMessageDisplay(MessageDisplay* display);

// The error box text of a message: a full stop is added when the last byte sorts
// after "." (so "File not found" becomes "File not found.").
std::string ErrorBoxText(std::string_view message);

// Shows the error that ended a command; the bytes are decoded as the data's are.
void ShowCommandError(const std::exception& error);

}  // namespace vantor
