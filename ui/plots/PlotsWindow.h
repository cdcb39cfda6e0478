// The non-modal "Plots" window: scree, scores, loadings, influence (T² and Q)
// and biplot of the last calculation, each exportable, with the model's
// controls above them (components kept, factor signs, saved models). It shows
// a copy of a PcaResult and never reads the report file. "Apply model…" puts
// a prediction in the calculation's place: new samples on a saved model's
// factors and limits, named in a line above the tabs, until "Back to the
// calculation" gives the calculation's views back as they were. What it works
// through (file choosers, messages, the reader of new samples and the runner
// of Apply model's core work) is given at construction (plots_services.h).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "analysis/compute/pca_result.h"
#include "data/dataset.h"
#include "ui/plots/plots_services.h"

namespace vantor {

class PlotsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlotsWindow(PlotsServices services = DefaultPlotsServices(), QWidget* parent = nullptr);
  ~PlotsWindow() override;

  // Replaces what the window shows by the results of a new calculation.
  void setResult(const PcaResult& result);

  // What the last export offered as its file: the report's folder, the data's
  // stem, the view and its choices (ui/plots/file_names.h); for a model, the
  // data's folder and "<data>-model.json".
  QString suggestedFileName() const;

 private:
  struct Private;
  Private* d;
};

}  // namespace vantor
