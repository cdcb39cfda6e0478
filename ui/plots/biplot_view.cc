#include "ui/plots/biplot_view.h"

#include <QLabel>
#include <algorithm>

#include "ui/plots/plot_numbers.h"

namespace vantor {

BiplotView::BiplotView(QWidget* parent)
    : PlotPage(parent),
      plane_(content(), controls(), QStringLiteral("biplotX"), QStringLiteral("biplotY"),
             QStringLiteral("biplotColourBy")) {
  QWidget* c = content();
  labelCount_ = new QSpinBox(c);
  labelCount_->setObjectName(QStringLiteral("biplotLabelCount"));
  labelCount_->setRange(0, 10);
  labelCount_->setValue(10);
  figureView()->setObjectName(QStringLiteral("biplotChart"));

  QHBoxLayout* row = controls();
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Name the largest"), c));
  row->addWidget(labelCount_);
  row->addStretch();

  for (QComboBox* box : {plane_.xFactor, plane_.yFactor, plane_.colourBy})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(labelCount_, &QSpinBox::valueChanged, this, [this] { redraw(); });
}

void BiplotView::fillControls() {
  plane_.fill(*result_);
  // Ten names, or every variable when there are fewer.
  labelCount_->setRange(0, std::max(result_->NumVars, 0));
  labelCount_->setValue(std::min(10, std::max(result_->NumVars, 0)));
}

QString BiplotView::unavailable() const {
  if (!HasPlots(*result_)) return QString::fromLatin1(kNothingToPlot);
  if (result_->FactorRows() < 2) return QString::fromLatin1(kBiplotNeedsTwoFactors);
  return {};
}

void BiplotView::setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions) {
  plane_.setDrawnRegions(std::move(regions), *result_);
  redraw();
}

FigureChoice BiplotView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Biplot;
  plane_.apply(c);
  c.labelCount = labelCount_->value();
  return c;
}

QString BiplotView::viewName() const {
  return plane_.viewName(*result_, QStringLiteral("biplot"));
}

}  // namespace vantor
