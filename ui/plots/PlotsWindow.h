// The non-modal "Plots" window: scree, scores and loadings of the last
// calculation, each exportable. It shows a copy of a PcaResult and never reads
// the report file.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "analysis/pca_result.h"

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
  // What the last export offered as its file: the report's folder, the data's
  // stem, the view and its choices (ui/plots/file_names.h).
  QString suggestedFileName() const;

 private:
  struct Private;
  Private* d;
};

}  // namespace vantor
