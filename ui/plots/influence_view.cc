/*
 * Shows the influence chart with the notes on its limits beneath, or a message when there is no
 * report to draw. The constructor builds the widgets and starts with the plot off. Each new set of
 * data replaces message, chart and notes together before the page is switched, so nothing of an
 * earlier result stays behind.
 */
#include "ui/plots/influence_view.h"

#include <QVBoxLayout>

#include "ui/plots/influence_chart.h"
#include "ui/plots/plot_numbers.h"

namespace vantor {

namespace {

// Found by object name among the page's children; null when there is none, which callers test for.
QLabel* MessageLabel(const PlotPage* page) {
  return page->findChild<QLabel*>(QStringLiteral("nothingToPlot"));
}

}  // namespace

InfluenceView::InfluenceView(QWidget* parent) : PlotPage(new QWidget, parent) {
  QWidget* content = widget(1);
  view_ = MakeChartView(content);
  view_->setObjectName(QStringLiteral("influenceChart"));
  notes_ = new QLabel(content);
  notes_->setObjectName(QStringLiteral("influenceNotes"));
  notes_->setWordWrap(true);
  auto* layout = new QVBoxLayout(content);
  layout->addWidget(view_, 1);
  layout->addWidget(notes_);
  if (QLabel* label = MessageLabel(this)) label->setWordWrap(true);
  showPlot(false);
}

QString InfluenceView::message() const {
  const QLabel* label = MessageLabel(this);
  return label ? label->text() : QString();
}

void InfluenceView::setData(const PcaResult& result, const std::optional<OutlierReport>& report,
                            const QString& reason, const AppliedModel* applied) {
  const bool available = HasPlots(result) && report.has_value();
  if (QLabel* label = MessageLabel(this))
    label->setText(HasPlots(result) && !reason.isEmpty() ? reason
                                                         : QString::fromLatin1(kNothingToPlot));
  // Without a report an empty chart goes in, so the previous result's chart does not linger.
  ReplaceChart(view_, available ? MakeInfluenceChart(result, *report, applied) : new QChart);
  QStringList notes;
  if (available) {
    for (const std::string& note : report->Table.limits.notes)
      notes << QString::fromStdString(note);
    // The same condition as in MakeInfluenceChart, so these notes appear only along with the new
    // samples' points.
    if (applied && applied->components == report->Components.count) {
      for (const std::string& note : applied->table.limits.notes)
        notes << QStringLiteral("New samples: ") + QString::fromStdString(note);
    }
  }
  notes_->setText(notes.join(QLatin1Char('\n')));
  // A hidden label takes no room in the layout, which leaves the full height to the chart.
  notes_->setVisible(!notes.isEmpty());
  showPlot(available);
}

}  // namespace vantor
