#include "ui/plots/scores_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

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
  equal_ = new QCheckBox(QStringLiteral("Equal scales"), content);
  equal_->setObjectName(QStringLiteral("equalScales"));
  reset_ = new QPushButton(QStringLiteral("Reset view"), content);
  reset_->setObjectName(QStringLiteral("resetView"));
  reset_->setToolTip(
      QStringLiteral("Drag a rectangle to zoom, drag with the middle button to pan"));
  view_ = new ExploreChartView(content);
  view_->setObjectName(QStringLiteral("scoresChart"));

  auto* controls = controls_ = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Horizontal"), content));
  controls->addWidget(xFactor_);
  controls->addWidget(new QLabel(QStringLiteral("Vertical"), content));
  controls->addWidget(yFactor_);
  controls->addSpacing(12);
  controls->addWidget(new QLabel(QStringLiteral("Group by"), content));
  controls->addWidget(colourBy_);
  controls->addSpacing(12);
  controls->addWidget(labels_);
  controls->addWidget(equal_);
  controls->addStretch();
  controls->addWidget(reset_);
  auto* layout = new QVBoxLayout(content);
  layout->addLayout(controls);
  layout->addWidget(view_, 1);

  for (QComboBox* box : {xFactor_, yFactor_, colourBy_}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  }
  for (QCheckBox* box : {labels_, equal_})
    connect(box, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(reset_, &QPushButton::clicked, view_, &ExploreChartView::resetView);
  showPlot(false);
}

void ScoresView::setResult(std::shared_ptr<const PcaResult> result) {
  result_ = std::move(result);
  // A new result may have other factors: the choice starts again at F1 x F2.
  filling_ = true;
  xFactor_->clear();
  yFactor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f) {
    xFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
    yFactor_->addItem(DecodeBytes(result_->FactorNames[f]));
  }
  if (result_->FactorRows() > 1) yFactor_->setCurrentIndex(1);
  yFactor_->setEnabled(result_->FactorRows() > 1);
  // The grouping lists this result's columns; one that it still has stays chosen.
  const QString grouping = colourBy_->currentText();
  colourBy_->clear();
  colourBy_->addItems(DescriptorCaptions(*result_));
  colourBy_->setCurrentIndex(std::max(colourBy_->findText(grouping), 0));
  filling_ = false;
  redraw();
}

QChartView* ScoresView::chartView() const {
  return view_;
}

QChart* ScoresView::makeChart() const {
  if (!result_ || !HasPlots(*result_)) return nullptr;
  const int x = xFactor_->currentIndex() + 1;
  const int y = std::max(yFactor_->currentIndex() + 1, 1);
  const auto colourBy = static_cast<Descriptor>(colourBy_->currentIndex());
  QChart* chart =
      MakeScoresChart(*result_, x, y, colourBy, labels_->isChecked(), equal_->isChecked());
  // Ellipses and applied samples belong to the picture, in the window and in exports.
  if (overlay_) overlay_(chart, x, y, colourBy);
  return chart;
}

QString ScoresView::viewName() const {
  if (!result_ || result_->FactorRows() < 2) return QStringLiteral("scores-F1");
  return QStringLiteral("scores-%1-%2")
      .arg(QString::fromStdString(result_->FactorNames[xFactor_->currentIndex() + 1]),
           QString::fromStdString(result_->FactorNames[yFactor_->currentIndex() + 1]));
}

void ScoresView::redraw() {
  if (filling_ || !result_) return;
  QChart* chart = makeChart();
  const bool available = chart != nullptr;
  ReplaceChart(view_, available ? chart : new QChart);
  showPlot(available);
}

}  // namespace vantor
