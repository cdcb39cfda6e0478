// The file-open dialog of "Read data". An interface, so that tests choose the file
// instead of a user.
#pragma once

#include <QString>

class QWidget;

namespace vantor {

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;
  // The chosen file as an absolute path, or an empty string when cancelled.
  virtual QString Execute(QWidget* parent) = 0;
};

// The platform's dialog: filters "*.dat", "*.txt", "*.imzML" (imaging files)
// and "*.*" (the first preselected), starting in the working directory, with the default title.
class FileOpenDialog : public TOpenDialog {
 public:
  QString Execute(QWidget* parent) override;
};

}  // namespace vantor
