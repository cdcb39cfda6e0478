// The "Biplot" tab: the factor of each axis (default F1 and F2) and how many
// of the largest variables are named (default 10). A result with fewer than
// two factors has no plane to draw.
#pragma once

#include <QChartView>
#include <QComboBox>
#include <QSpinBox>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/plot_page.h"

namespace vantor {

inline constexpr const char* kBiplotNeedsTwoFactors = "A biplot needs at least two factors.";

class BiplotView : public PlotPage {
 public:
  explicit BiplotView(QWidget* parent = nullptr);
  void setResult(std::shared_ptr<const PcaResult> result);
  QChartView* chartView() const { return view_; }

 private:
  void redraw();

  std::shared_ptr<const PcaResult> result_;
  QComboBox* xFactor_;
  QComboBox* yFactor_;
  QSpinBox* labelCount_;
  QChartView* view_;
  bool filling_ = false;
};

}  // namespace vantor
