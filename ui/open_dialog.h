// The file-open dialog of "Read data". An interface, so that tests choose the file
// instead of a user.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vantor {

class TOpenDialog {
 public:
  virtual ~TOpenDialog() = default;
  // The chosen file as an absolute path, or an empty string when cancelled.
  virtual QString Execute(QWidget* parent) = 0;
};

// The platform's dialog, starting in the working directory, with the default
// title and the filters of OpenDialogFilters, the first preselected.
class FileOpenDialog : public TOpenDialog {
 public:
  QString Execute(QWidget* parent) override;
};

// "Data files (*.dat *.txt *.imzML)", which shows every file Read data reads at
// once, then each of the three kinds alone and "All files (*)".
QStringList OpenDialogFilters();

}  // namespace vantor
