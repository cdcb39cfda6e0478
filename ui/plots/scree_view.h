// The "Scree" tab: the scree figure of the result, nothing to choose.
#pragma once

#include "ui/plots/plot_page.h"

namespace vantor {

class ScreeView : public PlotPage {
 public:
  explicit ScreeView(QWidget* parent = nullptr);
  QString viewName() const override { return QStringLiteral("scree"); }

 protected:
  FigureChoice ownChoice() const override;
};

}  // namespace vantor
