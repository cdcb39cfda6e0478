#include "ui/plots/plot_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "numeric/errors.h"
#include "ui/plots/plot_numbers.h"

namespace vantor {

PlotPage::PlotPage(QWidget* parent)
    : QStackedWidget(parent), result_(std::make_shared<PcaResult>()) {
  auto* nothing = new QLabel(QString::fromLatin1(kNothingToPlot), this);
  nothing->setObjectName(QStringLiteral("nothingToPlot"));
  nothing->setAlignment(Qt::AlignCenter);
  nothing->setWordWrap(true);
  addWidget(nothing);
  content_ = new QWidget(this);
  controls_ = new QHBoxLayout;
  view_ = new FigureView(content_);
  auto* layout = new QVBoxLayout(content_);
  layout->addLayout(controls_);
  layout->addWidget(view_, 1);
  addWidget(content_);
  setCurrentIndex(0);
}

void PlotPage::setFigureArea(QWidget* area) {
  auto* layout = static_cast<QVBoxLayout*>(content_->layout());
  layout->removeWidget(view_);
  layout->addWidget(area, 1);
}

void PlotPage::setResult(std::shared_ptr<const PcaResult> result) {
  result_ = std::move(result);
  filling_ = true;
  fillControls();
  filling_ = false;
  redraw();
}

FigureChoice PlotPage::choice() const {
  FigureChoice c = ownChoice();
  if (completer_) completer_(c);
  return c;
}

FigureChoice PlotPage::exportChoice() const {
  FigureChoice c = choice();
  c.range = view_->shownRange();
  return c;
}

QString PlotPage::message() const {
  const auto* label = findChild<QLabel*>(QStringLiteral("nothingToPlot"));
  return label ? label->text() : QString();
}

QString PlotPage::unavailable() const {
  return HasPlots(*result_) ? QString() : QString::fromLatin1(kNothingToPlot);
}

void PlotPage::redraw() {
  if (filling_) return;
  const QString why = unavailable();
  if (auto* label = findChild<QLabel*>(QStringLiteral("nothingToPlot"))) label->setText(why);
  if (!why.isEmpty()) {
    setCurrentIndex(0);
    return;
  }
  try {
    view_->showFigure(*result_, choice());
    setCurrentIndex(1);
    figureDrawn();
  } catch (const Exception& error) {
    if (auto* label = findChild<QLabel*>(QStringLiteral("nothingToPlot")))
      label->setText(QString::fromStdString(error.what()));
    setCurrentIndex(0);
  }
}

}  // namespace vantor
