// The "Scree" tab: the scree plot of the result, nothing to choose.
#pragma once

#include <QChartView>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class ScreeView : public PlotPage {
 public:
  explicit ScreeView(QWidget* parent = nullptr);
  void setResult(std::shared_ptr<const PcaResult> result);
  QChartView* chartView() const { return view_; }
  QChart* makeChart() const override;
  QString viewName() const override { return QStringLiteral("scree"); }

 private:
  QChartView* view_;
  std::shared_ptr<const PcaResult> result_;
};

}  // namespace vantor
