// The non-modal "Plots" window: scree, scores, loadings, influence (T² and Q)
// and biplot of the last calculation, each exportable, with the model's
// controls above them (components kept, factor signs, saved models). It shows
// a copy of a PcaResult and never reads the report file. "Apply model…" puts
// a prediction in the calculation's place: new samples on a saved model's
// factors and limits, named in a line above the tabs, until "Back to the
// calculation" gives the calculation's views back as they were.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "analysis/compute/pca_result.h"
#include "data/dataset.h"

namespace vantor {

class PlotsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlotsWindow(QWidget* parent = nullptr);
  ~PlotsWindow() override;

  // Replaces what the window shows by the results of a new calculation.
  void setResult(const PcaResult& result);

  // Asks for the path of an export; an empty path cancels. The default is the
  // platform's save dialog; tests put in their own.
  using SaveFileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
  void setSaveFileChooser(SaveFileChooser chooser);
  // The same for the model file to apply, and for the messages of refused or
  // failed model actions (the default is a message box).
  void setOpenFileChooser(SaveFileChooser chooser);
  void setMessageSink(std::function<void(QWidget* parent, const QString& message)> sink);
  // Reads the data file to score at data.DataPath (the default: data/readers.h
  // with "." as the decimal separator); throws what the reader throws.
  void setDataReader(std::function<void(DataSet& data)> reader);
  // What the last export offered as its file: the report's folder, the data's
  // stem, the view and its choices (ui/plots/file_names.h); for a model, the
  // data's folder and "<data>-model.json".
  QString suggestedFileName() const;

 private:
  struct Private;
  Private* d;
};

}  // namespace vantor
