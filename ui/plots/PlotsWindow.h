// The non-modal "Plots" window: scree, scores and loadings of the last
// calculation, each exportable. It shows a copy of a PcaResult and never reads
// the report file.
#pragma once

#include <QWidget>

#include "analysis/calculate.h"

class PlotsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlotsWindow(QWidget* parent = nullptr);
  ~PlotsWindow() override;

  // Replaces what the window shows by the results of a new calculation.
  void setResult(const PcaResult& result);

 private:
  struct Private;
  Private* d;
};
