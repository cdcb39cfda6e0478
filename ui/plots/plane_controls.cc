#include "ui/plots/plane_controls.h"

#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "ui/plots/descriptor_groups.h"
#include "ui/plots/plot_numbers.h"

namespace vantor {

PlaneControls::PlaneControls(QWidget* parent, QHBoxLayout* row, const QString& xName,
                             const QString& yName, const QString& colourName)
    : xFactor(new QComboBox(parent)),
      yFactor(new QComboBox(parent)),
      colourBy(new QComboBox(parent)) {
  xFactor->setObjectName(xName);
  yFactor->setObjectName(yName);
  colourBy->setObjectName(colourName);
  colourBy->addItems(DescriptorCaptions());
  // Whole factor names, never cut to the box's width.
  for (QComboBox* box : {xFactor, yFactor})
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row->addWidget(new QLabel(QStringLiteral("Horizontal"), parent));
  row->addWidget(xFactor);
  row->addWidget(new QLabel(QStringLiteral("Vertical"), parent));
  row->addWidget(yFactor);
  row->addSpacing(12);
  row->addWidget(new QLabel(QStringLiteral("Group by"), parent));
  row->addWidget(colourBy);
}

void PlaneControls::fill(const PcaResult& result) {
  xFactor->clear();
  yFactor->clear();
  for (int f = 1; f <= result.FactorRows(); ++f) {
    xFactor->addItem(FactorName(result, f));
    yFactor->addItem(FactorName(result, f));
  }
  if (result.FactorRows() > 1) yFactor->setCurrentIndex(1);
  yFactor->setEnabled(result.FactorRows() > 1);
  offerGroupings(result);
}

void PlaneControls::setDrawnRegions(std::shared_ptr<const DescriptorColumn> regions,
                                    const PcaResult& result) {
  drawn_ = std::move(regions);
  offerGroupings(result);
}

void PlaneControls::offerGroupings(const PcaResult& result) {
  drawnFits_ = drawn_ && drawn_->Values.size() == static_cast<std::size_t>(result.NumSamples) + 1;
  const QString grouping = colourBy->currentText();
  const QSignalBlocker quiet(colourBy);
  colourBy->clear();
  colourBy->addItems(DescriptorCaptions(result, drawnFits_ ? drawn_.get() : nullptr));
  colourBy->setCurrentIndex(std::max(colourBy->findText(grouping), 0));
}

void PlaneControls::apply(FigureChoice& choice) const {
  choice.xFactor = std::max(xFactor->currentIndex() + 1, 1);
  choice.yFactor = std::max(yFactor->currentIndex() + 1, 1);
  choice.colourBy = static_cast<Descriptor>(std::max(colourBy->currentIndex(), 0));
  if (drawnFits_) choice.drawnRegions = drawn_.get();
}

QString PlaneControls::viewName(const PcaResult& result, const QString& kind) const {
  if (result.FactorRows() < 2) return kind + QStringLiteral("-F1");
  return QStringLiteral("%1-%2-%3")
      .arg(kind, FactorName(result, xFactor->currentIndex() + 1),
           FactorName(result, yFactor->currentIndex() + 1));
}

}  // namespace vantor
