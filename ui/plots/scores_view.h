// The "Scores" tab: the factor of each axis (default F1 and F2), the descriptor
// that colours the points, and whether each point carries its Sample name.
#pragma once

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "analysis/pca_result.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class ScoresView : public PlotPage {
 public:
  explicit ScoresView(QWidget* parent = nullptr);
  void setResult(std::shared_ptr<const PcaResult> result);
  QChartView* chartView() const { return view_; }

 private:
  void redraw();

  std::shared_ptr<const PcaResult> result_;
  QComboBox* xFactor_;
  QComboBox* yFactor_;
  QComboBox* colourBy_;
  QCheckBox* labels_;
  QChartView* view_;
  bool filling_ = false;
};

}  // namespace vantor
