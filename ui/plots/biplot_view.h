// The "Biplot" tab: the factor of each axis (default F1 and F2), the grouping
// of the samples (as on the scores) and how many of the largest variables are
// named (default 10). A result with fewer than two factors has no plane to draw.
#pragma once

#include <QComboBox>
#include <QSpinBox>

#include "ui/plots/plane_controls.h"
#include "ui/plots/plot_page.h"

namespace vantor {

inline constexpr const char* kBiplotNeedsTwoFactors = "A biplot needs at least two factors.";

class BiplotView : public PlotPage {
 public:
  explicit BiplotView(QWidget* parent = nullptr);
  QString viewName() const override;
  // As the scores' (ScoresView::setDrawnRegions).
  void setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions);

 protected:
  FigureChoice ownChoice() const override;
  void fillControls() override;
  QString unavailable() const override;

 private:
  PlaneControls plane_;
  QSpinBox* labelCount_;
};

}  // namespace vantor
