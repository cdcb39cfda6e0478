// The main window and the module state it works on.
//
// The module holds the one data set of the process and the results of the last
// calculation that wrote a report. The window collects the user's choices and runs
// three commands, each to its end inside its button's click handler: Read data,
// Prepare data and Calculate. An error ends the running command; it is shown in an
// error box and the window goes on. A read that fails leaves the data set, its
// path and the grid as they were; a Calculate that writes no report leaves the
// report view as it was.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "analysis/calculate.h"
#include "data/dataset.h"
#include "ui/grid_model.h"
#include "ui/open_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantor {
class PlotsWindow;

// The data set: empty at start-up, kept from one command to the next.
extern DataSet LoadedData;
// What the last Calculate that wrote a report found; fed to the plots.
extern std::optional<PcaResult> LastResult;

// The calculation that "Calculate" runs: CalculatePca, replaceable so that tests
// can make it end without a report (a decomposition that does not converge).
using PcaCalculation = decltype(&CalculatePca);
extern PcaCalculation CalculatePcaRoutine;

// Returns the module to its start-up state (several windows live in one test run).
// Restores CalculatePcaRoutine too.
void ResetModuleState();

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

  // The label of leSDLimit, "S.D. limit".
  QLabel* leSDLimitLabel;
  // The plots window, once opened.
  PlotsWindow* Plots = nullptr;

  void ButtonReadDataClick();
  void Button1Click();
  void ButtonCalculateClick();
  void ButtonPlotsClick();
  void ShowDataInGrid();
};

// The one window, created at start-up.
extern TForm1* Form1;

}  // namespace vantor
