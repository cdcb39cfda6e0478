// How the window tells the user things: the error box that ends a failed command,
// the simple notice box and the Yes/No question. Every box is titled by what it
// is about, "Vantor — Read data" (MessageCaption), so that a box left on the
// screen still says which command failed. The window owns its display; tests
// give it one that captures the captions and texts, and answers the questions,
// instead of opening modal boxes.
#pragma once

#include <QString>
#include <exception>

namespace vantor {

class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  // A modal box with an error icon and an OK button.
  virtual void ShowError(const QString& caption, const QString& text) = 0;
  // A simple modal box: the text and an OK button.
  virtual void ShowMessage(const QString& caption, const QString& text) = 0;
  // A modal question with Yes and No, No the default; true on Yes.
  virtual bool AskYesNo(const QString& caption, const QString& question) = 0;
};

// The display that opens message boxes.
class MessageBoxDisplay : public MessageDisplay {
 public:
  void ShowError(const QString& caption, const QString& text) override;
  void ShowMessage(const QString& caption, const QString& text) override;
  bool AskYesNo(const QString& caption, const QString& question) override;
};

// "Vantor — <what>", with an em dash: the title of a box about the command or
// dialog `what` ("Read data", "Method").
QString MessageCaption(const QString& what);

// Shows the error that ended a command, as AsShown words it, under `caption`;
// the bytes are decoded as the data's are.
void ShowCommandError(MessageDisplay& display, const QString& caption, const std::exception& error);

}  // namespace vantor
