// The frame every tab shares: a row of the tab's own controls above its figure
// (figures/figure_view.h), or, for a result with nothing the tab can draw, a
// label saying why. A tab only collects the user's choices (ownChoice); the
// window completes them with what several tabs share (T² and Q, the applied
// model, the sign note) and the same record draws the figure on screen and
// into every export.
#pragma once

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QString>
#include <functional>
#include <memory>

#include "analysis/compute/pca_result.h"
#include "ui/plots/figures/figure_choice.h"
#include "ui/plots/figures/figure_view.h"

namespace vantor {

inline constexpr const char* kNothingToPlot =
    "Nothing to plot: the calculation has no samples or no variables.";

class PlotPage : public QStackedWidget {
 public:
  explicit PlotPage(QWidget* parent);

  // Shows `result`: the tab's controls are filled for it, then it is drawn.
  void setResult(std::shared_ptr<const PcaResult> result);
  const PcaResult& result() const { return *result_; }

  // The window's part of every choice of this tab.
  void setChoiceCompleter(std::function<void(FigureChoice&)> completer) {
    completer_ = std::move(completer);
  }
  // What the tab shows: its own choices completed by the window's; for an
  // export, with the zoom and pan of the view.
  FigureChoice choice() const;
  FigureChoice exportChoice() const;

  FigureView* figureView() const { return view_; }
  bool plotShown() const { return currentIndex() == 1; }
  // The text shown instead of the figure.
  QString message() const;
  // The view's part of an export's suggested file name, e.g. "scores-F1-F2".
  virtual QString viewName() const = 0;

  // Draws the figure again from the current choices.
  void redraw();

 protected:
  virtual FigureChoice ownChoice() const = 0;
  // Called with the new result before it is drawn, with redraws held back.
  virtual void fillControls() {}
  // Why the tab cannot draw the result, or empty when it can.
  virtual QString unavailable() const;
  // Called after each figure the view drew, for what a tab lays over it.
  virtual void figureDrawn() {}

  QHBoxLayout* controls() const { return controls_; }
  QWidget* content() const { return content_; }
  // The figure's column, for a tab that puts more beside it (the loadings' table).
  void setFigureArea(QWidget* area);

  std::shared_ptr<const PcaResult> result_;
  bool filling_ = false;

 private:
  QWidget* content_;
  QHBoxLayout* controls_;
  FigureView* view_;
  std::function<void(FigureChoice&)> completer_;
};

}  // namespace vantor
