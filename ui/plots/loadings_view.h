// The "Loadings" tab: the factor to show, how many of its largest components
// are named on the plot, the stick plot and the sortable table beside it.
#pragma once

#include <QChartView>
#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/chart_view.h"
#include "ui/plots/loadings_model.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class LoadingsView : public PlotPage {
 public:
  explicit LoadingsView(QWidget* parent = nullptr);
  void setResult(std::shared_ptr<const PcaResult> result);
  QChartView* chartView() const { return view_; }
  QChart* makeChart() const override;
  QString viewName() const override;
  // The factor shown, 1-based.
  int factor() const { return factor_->currentIndex() + 1; }

 private:
  void redraw();

  std::shared_ptr<const PcaResult> result_;
  QComboBox* factor_;
  QSpinBox* labelCount_;
  ExploreChartView* view_;
  QTableView* table_;
  LoadingsModel* model_;
  QSortFilterProxyModel* proxy_;
  bool filling_ = false;
};

}  // namespace vantor
