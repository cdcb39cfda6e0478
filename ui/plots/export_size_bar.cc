/*
 * Builds a row of two controls and reads them back as a PictureSize. Each width carries its
 * millimetres as item data, so the captions can be reworded without changing the size. The widgets
 * hold the only state.
 */
#include "ui/plots/export_size_bar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vantor {

ExportSizeBar::ExportSizeBar(QWidget* parent) : QWidget(parent) {
  width_ = new QComboBox(this);
  width_->setObjectName(QStringLiteral("exportWidth"));
  width_->addItem(QStringLiteral("85 mm (single column)"), kSingleColumnMm);
  width_->addItem(QStringLiteral("180 mm (double column)"), kDoubleColumnMm);
  dpi_ = new QSpinBox(this);
  dpi_->setObjectName(QStringLiteral("exportDpi"));
  // The range comes before the value: a spin box clamps to its range, and the initial maximum of
  // 99 would cut 300 down.
  dpi_->setRange(72, 1200);
  dpi_->setValue(kDefaultDpi);
  dpi_->setSuffix(QStringLiteral(" dpi"));
  dpi_->setToolTip(QStringLiteral("Resolution of PNG pictures"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("Picture width"), this));
  row->addWidget(width_);
  row->addWidget(dpi_);
}

PictureSize ExportSizeBar::size() const {
  PictureSize size;
  size.widthMm = width_->currentData().toDouble();
  size.dpi = dpi_->value();
  return size;
}

}  // namespace vantor
