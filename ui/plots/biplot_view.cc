#include "ui/plots/biplot_view.h"

#include <QLabel>
#include <algorithm>

#include "ui/plots/descriptor_groups.h"
#include "ui/plots/plot_numbers.h"
#include "ui/text_decoding.h"

namespace vantor {

BiplotView::BiplotView(QWidget* parent) : PlotPage(parent) {
  QWidget* c = content();
  xFactor_ = new QComboBox(c);
  xFactor_->setObjectName(QStringLiteral("biplotX"));
  yFactor_ = new QComboBox(c);
  yFactor_->setObjectName(QStringLiteral("biplotY"));
  colourBy_ = new QComboBox(c);
  colourBy_->setObjectName(QStringLiteral("biplotColourBy"));
  colourBy_->addItems(DescriptorCaptions());
  labelCount_ = new QSpinBox(c);
  labelCount_->setObjectName(QStringLiteral("biplotLabelCount"));
  labelCount_->setRange(0, 10);
  labelCount_->setValue(10);
  figureView()->setObjectName(QStringLiteral("biplotChart"));

  QHBoxLayout* row = controls();
  row->addWidget(new QLabel(QStringLiteral("Horizontal"), c));
  row->addWidget(xFactor_);
  row->addWidget(new QLabel(QStringLiteral("Vertical"), c));
  row->addWidget(yFactor_);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Group by"), c));
  row->addWidget(colourBy_);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Name the largest"), c));
  row->addWidget(labelCount_);
  row->addStretch();

  for (QComboBox* box : {xFactor_, yFactor_, colourBy_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
  connect(labelCount_, &QSpinBox::valueChanged, this, [this] { redraw(); });
}

void BiplotView::fillControls() {
  xFactor_->clear();
  yFactor_->clear();
  for (int f = 1; f <= result_->FactorRows(); ++f) {
    xFactor_->addItem(FactorName(*result_, f));
    yFactor_->addItem(FactorName(*result_, f));
  }
  if (result_->FactorRows() > 1) yFactor_->setCurrentIndex(1);
  const QString grouping = colourBy_->currentText();
  colourBy_->clear();
  colourBy_->addItems(DescriptorCaptions(*result_));
  colourBy_->setCurrentIndex(std::max(colourBy_->findText(grouping), 0));
  // Ten names, or every variable when there are fewer.
  labelCount_->setRange(0, std::max(result_->NumVars, 0));
  labelCount_->setValue(std::min(10, std::max(result_->NumVars, 0)));
}

QString BiplotView::unavailable() const {
  if (!HasPlots(*result_)) return QString::fromLatin1(kNothingToPlot);
  if (result_->FactorRows() < 2) return QString::fromLatin1(kBiplotNeedsTwoFactors);
  return {};
}

FigureChoice BiplotView::ownChoice() const {
  FigureChoice c;
  c.kind = FigureKind::Biplot;
  c.xFactor = std::max(xFactor_->currentIndex() + 1, 1);
  c.yFactor = std::max(yFactor_->currentIndex() + 1, 1);
  c.colourBy = static_cast<Descriptor>(std::max(colourBy_->currentIndex(), 0));
  c.labelCount = labelCount_->value();
  return c;
}

QString BiplotView::viewName() const {
  if (result_->FactorRows() < 2) return QStringLiteral("biplot");
  return QStringLiteral("biplot-%1-%2")
      .arg(FactorName(*result_, xFactor_->currentIndex() + 1),
           FactorName(*result_, yFactor_->currentIndex() + 1));
}

}  // namespace vantor
