// The frame every tab shares: the plot with its controls, or, for a result with
// no samples or no variables, a label saying there is nothing to plot.
#pragma once

#include <QChart>
#include <QChartView>
#include <QStackedWidget>

namespace vantor {

inline constexpr const char* kNothingToPlot =
    "Nothing to plot: the calculation has no samples or no variables.";

class PlotPage : public QStackedWidget {
 public:
  // `content` holds the plot and its controls; the page takes it.
  PlotPage(QWidget* content, QWidget* parent);
  void showPlot(bool available);
  bool plotShown() const { return currentIndex() == 1; }

  // A new chart (owned by the caller) of what the page shows, for an export to
  // lay out at the picture's own size; nullptr when the page cannot make one.
  virtual QChart* makeChart() const { return nullptr; }
  // The view's part of an export's suggested file name, e.g. "scores-F1-F2".
  virtual QString viewName() const { return QStringLiteral("plot"); }
};

// A chart view that antialiases; its chart is replaced by ReplaceChart.
QChartView* MakeChartView(QWidget* parent);
// Puts `chart` into `view` and deletes the chart it had.
void ReplaceChart(QChartView* view, QChart* chart);

}  // namespace vantor
