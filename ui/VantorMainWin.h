// The main window.
//
// The window owns the one data set of the process and the results of the last
// calculation that wrote a report. It collects the user's choices and runs
// three commands through the core (analysis/commands.h), each to its end inside its button's click
// handler: Read data, Prepare data and Calculate. An error ends the running command; it is shown in
// an error box and the window goes on. A read that fails leaves the data set, its path and the grid
// as they were; a Calculate that writes no report leaves the report view as it was.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/commands.h"
#include "analysis/method.h"
#include "data/dataset.h"
#include "ui/grid_model.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantor {
class PlotsWindow;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QPlainTextEdit* RichEdit2;
  QPushButton* ButtonReadData;
  QPushButton* ButtonCalculate;
  std::unique_ptr<TOpenDialog> OpenDialog1;
  QCheckBox* cbNormSD;
  DataGridView* StringGrid1;
  QPushButton* Button1;
  QLineEdit* leSDLimit;
  QCheckBox* cbLogTransform;
  QPushButton* ButtonPlots;

  // Opens the Method dialog; the label under it names the method in use.
  QPushButton* ButtonMethod;
  QLabel* MethodLabel;

  // The label of leSDLimit, "S.D. limit".
  QLabel* leSDLimitLabel;
  // The plots window, once opened.
  PlotsWindow* Plots = nullptr;

  // The data set: empty at start-up, kept from one command to the next.
  DataSet LoadedData;
  // What the last Calculate that wrote a report found; fed to the plots.
  std::optional<PcaResult> LastResult;

  // The Calculate sequence; RunCalculate unless a test puts another in its place
  // (one that does not converge, or writes no report).
  std::function<PcaComputation(DataSet&, const CalculateRequest&)> Calculation = RunCalculate;

  // What Calculate runs: unset is the classic path. Loaded from the user's settings
  // at start-up and saved there whenever the Method dialog is accepted.
  std::optional<Method> MethodChoice;
  // Shows the Method dialog on the choice; true, with the choice replaced, when it
  // was accepted. The modal dialog unless a test puts an answer in its place.
  std::function<bool(std::optional<Method>&)> ChooseMethod;

  // Where errors and notices go: message boxes unless set (not owned).
  void SetMessageDisplay(MessageDisplay* display);
  MessageDisplay& Messages() const { return *display_; }

  void ButtonReadDataClick();
  void Button1Click();
  void ButtonCalculateClick();
  void ButtonPlotsClick();
  void ButtonMethodClick();
  void ShowDataInGrid();
  void ShowMethodChoice();

 private:
  template <class Command>
  void RunCommand(Command command);

  MessageBoxDisplay boxes_;
  MessageDisplay* display_ = &boxes_;
};

}  // namespace vantor
