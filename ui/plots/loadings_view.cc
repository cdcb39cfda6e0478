#include "ui/plots/loadings_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>

#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

LoadingsView::LoadingsView(QWidget* parent) : PlotPage(parent) {
  QWidget* c = content();
  factor_ = new QComboBox(c);
  factor_->setObjectName(QStringLiteral("loadingsFactor"));
  labelCount_ = new QSpinBox(c);
  labelCount_->setObjectName(QStringLiteral("labelCount"));
  labelCount_->setRange(0, 0);
  figureView()->setObjectName(QStringLiteral("loadingsChart"));

  model_ = new LoadingsModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(LoadingsModel::kSortRole);
  table_ = new QTableView(c);
  table_->setObjectName(QStringLiteral("loadingsTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(-1, Qt::AscendingOrder);  // file order until a header is clicked
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

  QHBoxLayout* row = controls();
  row->addWidget(new QLabel(QStringLiteral("Factor"), c));
  row->addWidget(factor_);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Names of the largest"), c));
  row->addWidget(labelCount_);
  row->addStretch();
  auto* splitter = new QSplitter(c);
  splitter->addWidget(figureView());
  splitter->addWidget(table_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  setFigureArea(splitter);

  connect(factor_, &QComboBox::currentIndexChanged, this, [this] {
    redraw();
    showTable();
  });
  connect(labelCount_, &QSpinBox::valueChanged, this, [this] { redraw(); });
}

void LoadingsView::fillControls() {
  factor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f)
    factor_->addItem(FactorName(*result_, f));
  // The count a user chose is kept for the next result where it still fits.
  const bool first = labelCount_->maximum() == 0;
  labelCount_->setRange(0, std::max(result_->NumVars, 0));
  if (first) labelCount_->setValue(kDefaultLabelCount);
  showTable();
}

void LoadingsView::showTable() {
  if (filling_ && factor_->count() == 0) {
    model_->setFactor(PcaResult{}, 0);
    return;
  }
  if (!HasPlots(*result_) || factor() < 1) {
    model_->setFactor(PcaResult{}, 0);
    return;
  }
  model_->setFactor(*result_, factor());
  // Wide enough for the three columns, so the numbers need no scrolling.
  table_->resizeColumnsToContents();
  int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth() +
              table_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < LoadingsModel::kColumnCount; ++c)
    width += table_->columnWidth(c);
  table_->setMinimumWidth(std::min(width, 460));
}

FigureChoice LoadingsView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Loadings;
  c.factor = std::max(factor(), 1);
  c.labelCount = labelCount_->value();
  return c;
}

QString LoadingsView::viewName() const {
  if (!HasPlots(*result_)) return QStringLiteral("loadings");
  return QStringLiteral("loadings-") + FactorName(*result_, factor());
}

}  // namespace vantor
