// The "Peaks" dialog Read data shows for an imaging file: which peaks become the
// table's columns (a list file, the largest of the mean spectrum, unit-mass
// bins), the half-width of each peak's window in Da or ppm, and whether a
// window's value is the sum or the maximum of its intensities.
//
// With a suggestion that can pick, "Show the list" puts the automatic peaks the
// current count and tolerance give into an editable list, one m/z a line; the
// list as the user leaves it is the choice's `editedPeaks` (ascending), and
// showing it again replaces the edits. Left empty, the peaks are picked when
// the file is read. OK refuses with a message and stays open: no list file or
// one that is not a file, a tolerance that is not a number > 0, a line of the
// list that is not an m/z > 0 (named by its number). Numbers are read and shown
// with the regional decimal separator, as the window's are. A failed pick is
// shown as an error and leaves the list as it was.
#pragma once

#include <QDialog>
#include <optional>

#include "data/imaging/peak_choice.h"

#include <functional>
#include <vector>
#include "ui/messages.h"

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vantor {

// How the dialog shows the automatic list before it is used: `pickAuto` picks,
// from the file being read, the peaks the choice would give (only its count and
// tolerance matter to it), m/z ascending. Unset, there is nothing to show and
// the list is picked when the table is read.
struct PeakSuggestion {
  std::function<std::vector<double>(const PeakChoice&)> pickAuto;
};

class PeakChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  PeakChoiceDialog(const PeakChoice& current, PeakSuggestion suggestion, QWidget* parent = nullptr);

  // The choice the dialog was opened on until it is accepted.
  const PeakChoice& chosen() const { return chosen_; }

  // Where refusals go: message boxes unless set (not owned).
  void SetMessageDisplay(MessageDisplay* display);

  void accept() override;
  // Fills the list with the peaks the controls' count and tolerance pick.
  void ShowAutoList();

 private:
  void UpdateEnabled();
  void BrowsePeakFile();
  // Unset, after showing why, when the controls do not make a choice.
  std::optional<PeakChoice> ChoiceOfControls();
  std::optional<double> Tolerance();

  QRadioButton* kindFile_;
  QRadioButton* kindAuto_;
  QRadioButton* kindUnit_;
  QLineEdit* peakFile_;
  QPushButton* browse_;
  QSpinBox* autoCount_;
  QPushButton* showList_;
  QPlainTextEdit* autoList_;
  QLineEdit* tolerance_;
  QComboBox* toleranceUnit_;
  QRadioButton* valueSum_;
  QRadioButton* valueMax_;
  QDialogButtonBox* buttons_;

  PeakChoice chosen_;
  PeakSuggestion suggestion_;
  MessageBoxDisplay boxes_;
  MessageDisplay* display_ = &boxes_;
};

// Shows the dialog modally, opened on `initial`; the choice when the user
// accepted it, unset when cancelled. Refusals and failed picks go to `display`.
std::optional<PeakChoice> AskPeakChoice(QWidget* parent, const PeakSuggestion& suggestion,
                                        MessageDisplay& display, const PeakChoice& initial = {});

}  // namespace vantor
