#include "ui/plots/influence_chart.h"

#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/output/result_tables.h"
#include "ui/plots/point_tips.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

struct Axes {
  QValueAxis* x;
  QValueAxis* y;
};

// The series must be in the chart before an axis is attached, as Qt attaches only axes and series
// of the same chart. addSeries() also hands the series to the chart.
void Attach(QChart* chart, QAbstractSeries* series, Axes axes) {
  chart->addSeries(series);
  series->attachAxis(axes.x);
  series->attachAxis(axes.y);
}

QScatterSeries* AddPoints(QChart* chart, Axes axes, const char* name, QColor colour,
                          QScatterSeries::MarkerShape shape, double size) {
  auto* series = new QScatterSeries;
  series->setName(QString::fromUtf8(name));
  series->setColor(colour);
  series->setBorderColor(colour.darker(130));
  series->setMarkerShape(shape);
  series->setMarkerSize(size);
  Attach(chart, series, axes);
  return series;
}

// A limit line across the whole plot; a NaN limit draws nothing.
void AddLimit(QChart* chart, Axes axes, const char* name, double at, bool vertical, QColor colour,
              Qt::PenStyle style, double extent) {
  // Infinite limits are skipped as well.
  if (!std::isfinite(at)) return;
  auto* line = new QLineSeries;
  line->setName(QString::fromUtf8(name));
  QPen pen(colour, 1.5, style);
  line->setPen(pen);
  if (vertical)
    line->append(at, 0), line->append(at, extent);
  else
    line->append(0, at), line->append(extent, at);
  Attach(chart, line, axes);
}

// Keeps NaN and infinity out of the axis ranges. With std::max a NaN as first argument would
// stick, since every comparison with it is false; 0 changes nothing because the ranges start
// there.
double Finite(double v) {
  return std::isfinite(v) ? v : 0.0;
}

}  // namespace

QString InfluenceToolTip(const QString& fileName, const QString& sample, double t2, double q) {
  // One arg() call fills all four places at once, so a "%3" inside a file name is left as it is
  // instead of being taken for a place marker.
  return QStringLiteral("Filename: %1\nSample: %2\nT\u00B2: %3\nQ: %4")
      .arg(fileName, sample, QString::fromStdString(NumberText(t2)),
           QString::fromStdString(NumberText(q)));
}

QChart* MakeInfluenceChart(const PcaResult& r, const OutlierReport& report,
                           const AppliedModel* applied) {
  const OutlierTable& table = report.Table;
  const OutlierLimits& limits = table.limits;
  const int A = report.Components.count;
  // T² adds up over the components, so values for different counts cannot be compared on one axis.
  const bool showNew = applied && applied->components == A;

  auto* chart = new QChart;
  QString title =
      QStringLiteral("Influence: T\u00B2 and Q with %1 component%2").arg(A).arg(A == 1 ? "" : "s");
  if (applied && !showNew) {
    // One arg() replaces both %1: a model with 3 components reads "keeps 3; set Components kept to
    // 3".
    title += QStringLiteral(
                 " (the applied model keeps %1; set Components kept to %1 to see its "
                 "samples)")
                 .arg(applied->components);
  }
  chart->setTitle(title);
  Axes axes{new QValueAxis, new QValueAxis};
  axes.x->setTitleText(QStringLiteral("Hotelling T\u00B2"));
  axes.y->setTitleText(QStringLiteral("Q (squared residual)"));
  chart->addAxis(axes.x, Qt::AlignBottom);
  chart->addAxis(axes.y, Qt::AlignLeft);

  // The ranges hold every point and every limit, so the lines span the plot.
  double xMax = std::max({Finite(limits.t2At95), Finite(limits.t2At99)});
  double yMax = std::max({Finite(limits.qAt95), Finite(limits.qAt99)});
  for (Eigen::Index j = 0; j < table.t2.size(); ++j)
    xMax = std::max(xMax, Finite(table.t2(j))), yMax = std::max(yMax, Finite(table.q(j)));
  if (showNew) {
    // Only the T² limits for new samples are drawn, so only they widen the range; their Q limits
    // are left out.
    const OutlierLimits& fresh = applied->table.limits;
    xMax = std::max({xMax, Finite(fresh.t2At95), Finite(fresh.t2At99)});
    for (Eigen::Index j = 0; j < applied->table.t2.size(); ++j) {
      xMax = std::max(xMax, Finite(applied->table.t2(j)));
      yMax = std::max(yMax, Finite(applied->table.q(j)));
    }
  }
  // Leaves 8 % of headroom: a largest value of 25 gives 27 before rounding. If nothing is above
  // zero the range is 0 to 1, as an axis from 0 to 0 has no extent.
  axes.x->setRange(0, xMax > 0 ? xMax * 1.08 : 1.0);
  axes.y->setRange(0, yMax > 0 ? yMax * 1.08 : 1.0);
  // Rounding to nice numbers can move the ends, so the maxima are read back afterwards; lines
  // drawn to the earlier values could stop short of the plot's edge.
  axes.x->applyNiceNumbers();
  axes.y->applyNiceNumbers();
  xMax = axes.x->max();
  yMax = axes.y->max();

  const QColor limitColour(90, 90, 90), freshColour(40, 120, 200);
  AddLimit(chart, axes, kT2Limit95Series, limits.t2At95, true, limitColour, Qt::DashLine, yMax);
  AddLimit(chart, axes, kT2Limit99Series, limits.t2At99, true, limitColour, Qt::SolidLine, yMax);
  AddLimit(chart, axes, kQLimit95Series, limits.qAt95, false, QColor(150, 60, 150), Qt::DashLine,
           xMax);
  AddLimit(chart, axes, kQLimit99Series, limits.qAt99, false, QColor(150, 60, 150), Qt::SolidLine,
           xMax);

  // All three series are added even if no sample falls in one, which keeps the legend the same
  // from result to result.
  auto* within = AddPoints(chart, axes, kWithinLimitsSeries, QColor(60, 150, 75),
                           QScatterSeries::MarkerShapeCircle, 9);
  auto* beyond95 = AddPoints(chart, axes, kBeyond95Series, QColor(235, 160, 30),
                             QScatterSeries::MarkerShapeRectangle, 10);
  auto* beyond99 = AddPoints(chart, axes, kBeyond99Series, QColor(210, 40, 40),
                             QScatterSeries::MarkerShapeTriangle, 12);
  QStringList withinTips, tips95, tips99;
  for (int j = 1; j <= r.NumSamples; ++j) {
    // The table counts from 0 and the result's lists from 1: sample 1 has flags[0] but
    // FileNames[1].
    const SampleFlags& f = table.flags[j - 1];
    const double t2 = table.t2(j - 1), q = table.q(j - 1);
    const QString tip =
        InfluenceToolTip(DecodeBytes(r.FileNames[j]), DecodeBytes(r.Samples[j]), t2, q);
    // The 99 % test comes first, so each sample lands in exactly one series, by the worse of its
    // two measures: T² beyond 95 % with Q beyond 99 % counts as beyond 99 %. Point and tip go in
    // together to keep their indices equal.
    if (f.t2Above99 || f.qAbove99)
      beyond99->append(t2, q), tips99 << tip;
    else if (f.t2Above95 || f.qAbove95)
      beyond95->append(t2, q), tips95 << tip;
    else
      within->append(t2, q), withinTips << tip;
  }
  ShowTipsOnHover(within, withinTips);
  ShowTipsOnHover(beyond95, tips95);
  ShowTipsOnHover(beyond99, tips99);

  if (showNew) {
    const OutlierLimits& fresh = applied->table.limits;
    AddLimit(chart, axes, kNewT2Limit95Series, fresh.t2At95, true, freshColour, Qt::DotLine, yMax);
    AddLimit(chart, axes, kNewT2Limit99Series, fresh.t2At99, true, freshColour, Qt::DashDotLine,
             yMax);
    auto* fresher = new QScatterSeries;
    fresher->setName(QString::fromLatin1(kNewSamplesSeries));
    // A transparent fill and a size above the other markers' make a ring, through which a sample
    // at the same place stays visible.
    fresher->setColor(QColor(0, 0, 0, 0));
    fresher->setBorderColor(freshColour);
    fresher->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    fresher->setMarkerSize(14);
    Attach(chart, fresher, axes);
    QStringList freshTips;
    // New samples share one series whichever limits they pass; unlike the result's lists, their
    // names count from 0.
    for (Eigen::Index j = 0; j < applied->table.t2.size(); ++j) {
      const double t2 = applied->table.t2(j), q = applied->table.q(j);
      fresher->append(t2, q);
      freshTips << InfluenceToolTip(DecodeBytes(applied->sampleNames[static_cast<std::size_t>(j)]),
                                    QStringLiteral("(new)"), t2, q);
    }
    ShowTipsOnHover(fresher, freshTips);
  }

  chart->legend()->setAlignment(Qt::AlignRight);
  // The legend repeats each series' marker shape, so the groups can be told apart without relying
  // on colour.
  chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  chart->legend()->setVisible(true);
  return chart;
}

}  // namespace vantor
