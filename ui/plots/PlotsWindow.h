// The non-modal "Plots" window: scree, scores, loadings, influence (T² and Q)
// and biplot of the last calculation, each exportable, with the model's
// controls above them (components kept, factor signs, saved models). It shows
// a copy of a PcaResult and never reads the report file.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "analysis/compute/pca_result.h"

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
  // What the last export offered as its file: the report's folder, the data's
  // stem, the view and its choices (ui/plots/file_names.h).
  QString suggestedFileName() const;

 private:
  struct Private;
  Private* d;
};

}  // namespace vantor
