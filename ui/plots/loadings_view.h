// The "Loadings" tab: the factor to show, how many of its largest components
// are named on the figure, the stick figure and the sortable table beside it.
#pragma once

#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>

#include "ui/plots/loadings_model.h"
#include "ui/plots/plot_page.h"

namespace vantor {

inline constexpr int kDefaultLabelCount = 10;

class LoadingsView : public PlotPage {
 public:
  explicit LoadingsView(QWidget* parent = nullptr);
  QString viewName() const override;
  // The factor shown, 1-based.
  int factor() const { return factor_->currentIndex() + 1; }

 protected:
  FigureChoice ownChoice() const override;
  void fillControls() override;

 private:
  void showTable();

  QComboBox* factor_;
  QSpinBox* labelCount_;
  QTableView* table_;
  LoadingsModel* model_;
  QSortFilterProxyModel* proxy_;
};

}  // namespace vantor
