#include "ui/plots/scores_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/plots/plot_numbers.h"
#include "ui/plots/scores_chart.h"
#include "ui/text_decoding.h"

namespace vantor {

ScoresView::ScoresView(QWidget* parent) : PlotPage(new QWidget, parent) {
  QWidget* content = widget(1);
  xFactor_ = new QComboBox(content);
  xFactor_->setObjectName(QStringLiteral("xFactor"));
  yFactor_ = new QComboBox(content);
  yFactor_->setObjectName(QStringLiteral("yFactor"));
  colourBy_ = new QComboBox(content);
  colourBy_->setObjectName(QStringLiteral("colourBy"));
  colourBy_->addItems(DescriptorCaptions());
  labels_ = new QCheckBox(QStringLiteral("Label by Sample"), content);
  labels_->setObjectName(QStringLiteral("labelBySample"));
  view_ = MakeChartView(content);
  view_->setObjectName(QStringLiteral("scoresChart"));

  auto* controls = controls_ = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Horizontal"), content));
  controls->addWidget(xFactor_);
  controls->addWidget(new QLabel(QStringLiteral("Vertical"), content));
  controls->addWidget(yFactor_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel(QStringLiteral("Colour by"), content));
  controls->addWidget(colourBy_);
  controls->addSpacing(12);
  controls->addWidget(labels_);
  controls->addStretch();
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);

  for (QComboBox* box : {xFactor_, yFactor_, colourBy_}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  }
  connect(labels_, &QCheckBox::toggled, this, [this] { redraw(); });
  showPlot(false);
}

void ScoresView::setResult(std::shared_ptr<const PcaResult> result) {
  result_ = std::move(result);
  // A new result may have other factors: the choice starts again at F1 x F2.
  filling_ = true;
  xFactor_->clear();
  yFactor_->clear();
  for (int f = 1; f <= result_->NumVars; ++f) {
    xFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
    yFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
  }
  if (result_->NumVars > 1) yFactor_->setCurrentIndex(1);
  yFactor_->setEnabled(result_->NumVars > 1);
  filling_ = false;
  redraw();
}

void ScoresView::redraw() {
  if (filling_ || !result_) return;
  const bool available = HasPlots(*result_);
  QChart* chart = available ? MakeScoresChart(*result_, xFactor_->currentIndex() + 1,
                                              std::max(yFactor_->currentIndex() + 1, 1),
                                              static_cast<Descriptor>(colourBy_->currentIndex()),
                                              labels_->isChecked())
                            : new QChart;
  if (available && overlay_) {
    overlay_(chart, xFactor_->currentIndex() + 1, std::max(yFactor_->currentIndex() + 1, 1),
             static_cast<Descriptor>(colourBy_->currentIndex()));
  }
  ReplaceChart(view_, chart);
  showPlot(available);
}

}  // namespace vantor
