#include "ui/plots/biplot_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/plots/biplot_chart.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

BiplotView::BiplotView(QWidget* parent) : PlotPage(new QWidget, parent) {
  QWidget* content = widget(1);
  xFactor_ = new QComboBox(content);
  xFactor_->setObjectName(QStringLiteral("biplotX"));
  yFactor_ = new QComboBox(content);
  yFactor_->setObjectName(QStringLiteral("biplotY"));
  labelCount_ = new QSpinBox(content);
  labelCount_->setObjectName(QStringLiteral("biplotLabelCount"));
  labelCount_->setRange(0, 10);
  labelCount_->setValue(10);
  view_ = MakeChartView(content);
  view_->setObjectName(QStringLiteral("biplotChart"));

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Horizontal"), content));
  controls->addWidget(xFactor_);
  controls->addWidget(new QLabel(QStringLiteral("Vertical"), content));
  controls->addWidget(yFactor_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel(QStringLiteral("Name the largest"), content));
  controls->addWidget(labelCount_);
  controls->addStretch();
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);

  for (QComboBox* box : {xFactor_, yFactor_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(labelCount_, &QSpinBox::valueChanged, this, [this] { redraw(); });
  showPlot(false);
}

void BiplotView::setResult(std::shared_ptr<const PcaResult> result) {
  result_ = std::move(result);
  filling_ = true;
  xFactor_->clear();
  yFactor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f) {
    xFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
    yFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
  }
  if (result_->FactorRows() > 1) yFactor_->setCurrentIndex(1);
  // Ten names, or every variable when there are fewer.
  labelCount_->setRange(0, std::max(result_->NumVars, 0));
  labelCount_->setValue(std::min(10, std::max(result_->NumVars, 0)));
  filling_ = false;
  redraw();
}

void BiplotView::redraw() {
  if (filling_ || !result_) return;
  const bool available = HasPlots(*result_) && result_->FactorRows() > 1;
  if (auto* label = findChild<QLabel*>(QStringLiteral("nothingToPlot"))) {
    label->setText(HasPlots(*result_) ? QString::fromLatin1(kBiplotNeedsTwoFactors)
                                      : QString::fromLatin1(kNothingToPlot));
  }
  ReplaceChart(view_, available
                          ? MakeBiplotChart(*result_, xFactor_->currentIndex() + 1,
                                            yFactor_->currentIndex() + 1, labelCount_->value())
                          : new QChart);
  showPlot(available);
}

}  // namespace vantor
