// The "Scores" tab: the factor of each axis (default F1 and F2), the descriptor
// that groups the points (colour and marker: any of the four, or a further
// descriptor column by its heading), whether each point carries its
// Sample name, equal scales, and a reset of zoom and pan.
#pragma once

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class ScoresView : public PlotPage {
 public:
  explicit ScoresView(QWidget* parent = nullptr);
  void setResult(std::shared_ptr<const PcaResult> result);
  QChartView* chartView() const;
  QChart* makeChart() const override;
  QString viewName() const override;

  // Series drawn over each new chart (ellipses, applied samples), and the
  // controls that choose them, added after the view's own.
  using Overlay = std::function<void(QChart*, int xFactor, int yFactor, Descriptor colourBy)>;
  void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
  void addControl(QWidget* control) { controls_->insertWidget(controls_->count() - 1, control); }
  void refresh() { redraw(); }

 private:
  void redraw();

  std::shared_ptr<const PcaResult> result_;
  QComboBox* xFactor_;
  QComboBox* yFactor_;
  QComboBox* colourBy_;
  QCheckBox* labels_;
  QCheckBox* equal_;
  QPushButton* reset_;
  ExploreChartView* view_;
  QHBoxLayout* controls_;
  Overlay overlay_;
  bool filling_ = false;
};

}  // namespace vantor
