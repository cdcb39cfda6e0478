// The "Influence" tab: the T²–Q plot of influence_chart.h with the notes of
// the limits below it (how a limit was found, why one is undefined). A result
// whose T² and Q have no meaning shows the reason instead of the plot.
#pragma once

#include <QChartView>
#include <QLabel>
#include <QString>
#include <optional>

#include "analysis/compute/pca_result.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "ui/plots/plot_page.h"

namespace vantor {

class InfluenceView : public PlotPage {
 public:
  explicit InfluenceView(QWidget* parent = nullptr);
  // `report` empty with `reason` the why; `applied` may be null.
  void setData(const PcaResult& result, const std::optional<OutlierReport>& report,
               const QString& reason, const AppliedModel* applied);
  QChartView* chartView() const { return view_; }
  // What the page says when it shows no plot.
  QString message() const;

 private:
  QChartView* view_;
  QLabel* notes_;
};

}  // namespace vantor
