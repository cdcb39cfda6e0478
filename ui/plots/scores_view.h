// The "Scores" tab: the factor of each axis (default F1 and F2), the descriptor
// that groups the points (colour and marker: any of the four, or a further
// descriptor column by its heading, or the regions drawn on the image),
// whether each point carries its Sample
// name, equal scales, and a reset of zoom and pan. The window adds its own
// controls (the ellipses) after these.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "ui/plots/plane_controls.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class ScoresView : public PlotPage {
 public:
  explicit ScoresView(QWidget* parent = nullptr);
  QString viewName() const override;
  void addControl(QWidget* control) { controls()->insertWidget(controls()->count() - 2, control); }
  // The regions drawn on the image, offered as a grouping after the result's
  // own (null: none); a grouping by them stays chosen while they change.
  void setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions);

 protected:
  FigureChoice ownChoice() const override;
  void fillControls() override;

 private:
  PlaneControls plane_;
  QCheckBox* labels_;
  QCheckBox* equal_;
  QPushButton* reset_;
};

}  // namespace vantor
