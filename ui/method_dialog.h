// The "Method" dialog: the user's choice of normalisation, transform, S.D. limit,
// scaling, centring and decomposition for a method run, or the classic path (no
// method). The controls' texts are the labels of analysis/compute/method_words.h.
//
// The dialog opens on the choice it is given (the controls of a default Method
// for the classic path). OK turns the controls into a Method, or refuses with a
// message and stays open: a sum of no variable, a log offset that is not a number
// > 0, an S.D. limit that is not a number >= 0, a Method CheckMethod refuses.
// Numbers are read with the regional decimal separator, as the window's S.D.
// limit is. While Poisson scaling is chosen the transform is disabled and the
// Method has none, since Poisson weights are those of untransformed counts; while
// centring-only scaling is chosen, "Centre the variables" is ticked and disabled,
// since centring is that scaling's only step. "Classic" closes the dialog as
// accepted with no method. chosen() is the choice the dialog was opened on until
// it is accepted.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "ui/analysis_choice.h"
#include "ui/messages.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantor {

class MethodDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MethodDialog(const AnalysisChoice& current, QWidget* parent = nullptr);

  const AnalysisChoice& chosen() const { return chosen_; }

  // Where refusals go: message boxes unless set (not owned).
  void SetMessageDisplay(MessageDisplay* display);

  void accept() override;
  void ChooseClassic();

 private:
  void UpdateEnabled();
  // Unset, after showing why, when the controls do not make a Method.
  std::optional<AnalysisChoice> ChoiceOfControls();

  QRadioButton* normNone_;
  QRadioButton* normTotal_;
  QRadioButton* normSum_;
  QRadioButton* normTic_;
  QLineEdit* normVariables_;
  QRadioButton* transformNone_;
  QRadioButton* transformSqrt_;
  QRadioButton* transformLog_;
  QLineEdit* logOffset_;
  QCheckBox* sdLimitEnabled_;
  QLineEdit* sdLimit_;
  QComboBox* scaling_;
  QCheckBox* centre_;
  QRadioButton* eigenPrecise_;
  QRadioButton* eigenClassic_;
  QPushButton* classicPreset_;
  QDialogButtonBox* buttons_;

  AnalysisChoice chosen_;
  MessageBoxDisplay boxes_;
  MessageDisplay* display_ = &boxes_;
};

// Shows the dialog modally on `choice`; true, with `choice` replaced, when the
// user accepted it. Refusals go to `display`.
bool ExecMethodDialog(QWidget* parent, AnalysisChoice& choice, MessageDisplay& display);

// The choice in a few words for the window: "Classic", or e.g. "Total, Poisson, precise".
QString SummariseMethod(const AnalysisChoice& choice);
// The choice in the report's lines, one a line, for a tool tip.
QString DescribeMethodChoice(const AnalysisChoice& choice);

}  // namespace vantor
