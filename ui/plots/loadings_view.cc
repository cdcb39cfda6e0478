#include "ui/plots/loadings_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/plots/loadings_chart.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

LoadingsView::LoadingsView(QWidget* parent) : PlotPage(new QWidget, parent) {
  QWidget* content = widget(1);
  factor_ = new QComboBox(content);
  factor_->setObjectName(QStringLiteral("loadingsFactor"));
  labelCount_ = new QSpinBox(content);
  labelCount_->setObjectName(QStringLiteral("labelCount"));
  labelCount_->setRange(0, 0);
  view_ = new ExploreChartView(content);
  view_->setObjectName(QStringLiteral("loadingsChart"));

  model_ = new LoadingsModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(LoadingsModel::kSortRole);
  table_ = new QTableView(content);
  table_->setObjectName(QStringLiteral("loadingsTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(-1, Qt::AscendingOrder);  // file order until a header is clicked
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Factor"), content));
  controls->addWidget(factor_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel(QStringLiteral("Names of the largest"), content));
  controls->addWidget(labelCount_);
  controls->addStretch();
  auto* splitter = new QSplitter(content);
  splitter->addWidget(view_);
  splitter->addWidget(table_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(controls);
  layout->addWidget(splitter, 1);

  connect(factor_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(labelCount_, &QSpinBox::valueChanged, this, [this] { redraw(); });
  showPlot(false);
}

void LoadingsView::setResult(std::shared_ptr<const PcaResult> result) {
  result_ = std::move(result);
  filling_ = true;
  factor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f) {
    factor_->addItem(DecodeBytes(result_->FactorNames[f]));
  }
  // The count a user chose is kept for the next result where it still fits.
  const bool first = labelCount_->maximum() == 0;
  labelCount_->setRange(0, std::max(result_->NumVars, 0));
  if (first) labelCount_->setValue(kDefaultLabelCount);
  filling_ = false;
  redraw();
}

QChart* LoadingsView::makeChart() const {
  if (!result_ || !HasPlots(*result_)) return nullptr;
  return MakeLoadingsChart(*result_, factor(), labelCount_->value());
}

QString LoadingsView::viewName() const {
  if (!result_ || !HasPlots(*result_)) return QStringLiteral("loadings");
  return QStringLiteral("loadings-") + QString::fromStdString(result_->FactorNames[factor()]);
}

void LoadingsView::redraw() {
  if (filling_ || !result_) return;
  const bool available = HasPlots(*result_);
  if (available) {
    ReplaceChart(view_, MakeLoadingsChart(*result_, factor(), labelCount_->value()));
    model_->setFactor(*result_, factor());
    // Wide enough for the three columns, so the numbers need no scrolling.
    table_->resizeColumnsToContents();
    int width = table_->verticalHeader()->sizeHint().width() + 2 * table_->frameWidth() +
                table_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < LoadingsModel::kColumnCount; ++c)
      width += table_->columnWidth(c);
    table_->setMinimumWidth(std::min(width, 460));
  } else {
    ReplaceChart(view_, new QChart);
    model_->setFactor(PcaResult{}, 0);
  }
  showPlot(available);
}

}  // namespace vantor
