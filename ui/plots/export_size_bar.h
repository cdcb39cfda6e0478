// The size of an exported picture, chosen beside the export buttons: a journal's
// single-column (85 mm) or double-column (180 mm) width and, for PNG, the
// resolution (300 dpi unless changed).
#pragma once

#include <QComboBox>
#include <QSpinBox>
#include <QWidget>

#include "ui/plots/plot_export.h"

namespace vantor {

class ExportSizeBar : public QWidget {
 public:
  explicit ExportSizeBar(QWidget* parent = nullptr);
  PictureSize size() const;

 private:
  QComboBox* width_;
  QSpinBox* dpi_;
};

}  // namespace vantor
