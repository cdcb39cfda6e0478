#include "ui/plots/scores_view.h"

namespace vantor {

ScoresView::ScoresView(QWidget* parent)
    : PlotPage(parent),
      plane_(content(), controls(), QStringLiteral("xFactor"), QStringLiteral("yFactor"),
             QStringLiteral("colourBy")) {
  QWidget* c = content();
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
  row->addSpacing(12);
  row->addWidget(labels_);
  row->addWidget(equal_);
  row->addStretch();
  row->addWidget(reset_);

  for (QComboBox* box : {plane_.xFactor, plane_.yFactor, plane_.colourBy})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  for (QCheckBox* box : {labels_, equal_})
    connect(box, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(reset_, &QPushButton::clicked, figureView(), &FigureView::resetView);
}

void ScoresView::fillControls() {
  plane_.fill(*result_);
}

void ScoresView::setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions) {
  plane_.setDrawnRegions(std::move(regions), *result_);
  redraw();
}

FigureChoice ScoresView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Scores;
  plane_.apply(c);
  c.sampleLabels = labels_->isChecked();
  c.equalScales = equal_->isChecked();
  return c;
}

QString ScoresView::viewName() const {
  return plane_.viewName(*result_, QStringLiteral("scores"));
}

}  // namespace vantor
