#include "ui/plots/scores_view.h"

#include <QLabel>
#include <algorithm>

#include "ui/plots/descriptor_groups.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

ScoresView::ScoresView(QWidget* parent) : PlotPage(parent) {
  QWidget* c = content();
  xFactor_ = new QComboBox(c);
  xFactor_->setObjectName(QStringLiteral("xFactor"));
  yFactor_ = new QComboBox(c);
  yFactor_->setObjectName(QStringLiteral("yFactor"));
  colourBy_ = new QComboBox(c);
  colourBy_->setObjectName(QStringLiteral("colourBy"));
  colourBy_->addItems(DescriptorCaptions());
  labels_ = new QCheckBox(QStringLiteral("Label by Sample"), c);
  labels_->setObjectName(QStringLiteral("labelBySample"));
  equal_ = new QCheckBox(QStringLiteral("Equal scales"), c);
  equal_->setObjectName(QStringLiteral("equalScales"));
  reset_ = new QPushButton(QStringLiteral("Reset view"), c);
  reset_->setObjectName(QStringLiteral("resetView"));
  reset_->setToolTip(
      QStringLiteral("Drag a rectangle to zoom, drag with the middle button to pan"));
  figureView()->setObjectName(QStringLiteral("scoresChart"));

  QHBoxLayout* row = controls();
  row->addWidget(new QLabel(QStringLiteral("Horizontal"), c));
  row->addWidget(xFactor_);
  row->addWidget(new QLabel(QStringLiteral("Vertical"), c));
  row->addWidget(yFactor_);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Group by"), c));
  row->addWidget(colourBy_);
  row->addSpacing(12);
  row->addWidget(labels_);
  row->addWidget(equal_);
  row->addStretch();
  row->addWidget(reset_);

  for (QComboBox* box : {xFactor_, yFactor_, colourBy_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  for (QCheckBox* box : {labels_, equal_})
    connect(box, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(reset_, &QPushButton::clicked, figureView(), &FigureView::resetView);
}

void ScoresView::fillControls() {
  // A new result may have other factors: the choice starts again at F1 x F2.
  xFactor_->clear();
  yFactor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f) {
    xFactor_->addItem(FactorName(*result_, f));
    yFactor_->addItem(FactorName(*result_, f));
  }
  if (result_->FactorRows() > 1) yFactor_->setCurrentIndex(1);
  yFactor_->setEnabled(result_->FactorRows() > 1);
  // The grouping lists this result's columns; one that it still has stays chosen.
  const QString grouping = colourBy_->currentText();
  colourBy_->clear();
  colourBy_->addItems(DescriptorCaptions(*result_));
  colourBy_->setCurrentIndex(std::max(colourBy_->findText(grouping), 0));
}

FigureChoice ScoresView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Scores;
  c.xFactor = std::max(xFactor_->currentIndex() + 1, 1);
  c.yFactor = std::max(yFactor_->currentIndex() + 1, 1);
  c.colourBy = static_cast<Descriptor>(std::max(colourBy_->currentIndex(), 0));
  c.sampleLabels = labels_->isChecked();
  c.equalScales = equal_->isChecked();
  return c;
}

QString ScoresView::viewName() const {
  if (result_->FactorRows() < 2) return QStringLiteral("scores-F1");
  return QStringLiteral("scores-%1-%2")
      .arg(FactorName(*result_, xFactor_->currentIndex() + 1),
           FactorName(*result_, yFactor_->currentIndex() + 1));
}

}  // namespace vantor
