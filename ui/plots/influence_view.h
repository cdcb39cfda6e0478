// The "Influence" tab: the T²–Q figure with the notes of the limits below it
// (how a limit was found, why one is undefined). A result whose T² and Q have
// no meaning shows the reason instead of the figure. The T² and Q come from the
// window's choice completer (the components kept are the window's).
#pragma once

#include "ui/plots/plot_page.h"

namespace vantor {

class InfluenceView : public PlotPage {
 public:
  explicit InfluenceView(QWidget* parent = nullptr);
  QString viewName() const override { return QStringLiteral("influence"); }

 protected:
  FigureChoice ownChoice() const override;
  QString unavailable() const override;
};

}  // namespace vantor
