#include "ui/plots/name_axis.h"

#include <QFontMetricsF>
#include <QObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace vantor {

namespace {

// Space between two names, in average characters of the labels' font.
constexpr double kGapChars = 1.0;

// The labels `axis` should have now: (text, variable) pairs in file order.
QList<QPair<QString, int>> NamesWithRoom(const QChart* chart, const QCategoryAxis* axis,
                                         const QStringList& names) {
  QList<QPair<QString, int>> chosen;
  const QRectF area = chart->plotArea();
  const double span = axis->max() - axis->min();
  if (!(area.width() > 0.0) || !(span > 0.0)) return chosen;
  const QFontMetricsF metrics(axis->labelsFont());
  const double longest = metrics.averageCharWidth() * kLongestNameChars;
  const double gap = metrics.averageCharWidth() * kGapChars;
  double shownRight = -std::numeric_limits<double>::infinity();
  QStringList taken;  // a category axis holds each label once
  const int first = std::max(1, static_cast<int>(std::ceil(axis->min())));
  const int last = std::min(static_cast<int>(names.size()), static_cast<int>(axis->max()));
  for (int v = first; v <= last; ++v) {
    const QString text = metrics.elidedText(names[v - 1], Qt::ElideRight, longest);
    const double width = metrics.horizontalAdvance(text);
    const double x = area.left() + (v - axis->min()) / span * area.width();
    // A name that reached past the plot area would widen the margins and move
    // every stick; it is left out instead.
    if (text.isEmpty() || x - width / 2 < area.left() || x + width / 2 > area.right()) continue;
    if (x - width / 2 < shownRight + gap || taken.contains(text)) continue;
    chosen.append({text, v});
    taken.append(text);
    shownRight = x + width / 2;
  }
  return chosen;
}

}  // namespace

QCategoryAxis* AddNameAxis(QChart* chart, const QStringList& names) {
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // The names are thinned here to fit; the axis's own cutting would shorten
  // every one of them to its share of the width.
  axis->setTruncateLabels(false);
  axis->setGridLineVisible(false);
  axis->setRange(0.5, names.size() + 0.5);
  axis->setStartValue(0.0);
  chart->addAxis(axis, Qt::AlignBottom);

  auto shown = std::make_shared<QList<QPair<QString, int>>>();
  auto place = [chart, axis, names, shown] {
    const QList<QPair<QString, int>> chosen = NamesWithRoom(chart, axis, names);
    if (chosen == *shown) return;  // the labels set below change no layout then
    for (const auto& label : *shown)
      axis->remove(label.first);
    for (const auto& [text, v] : chosen)
      axis->append(text, v);
    *shown = chosen;
  };
  QObject::connect(chart, &QChart::plotAreaChanged, axis, place);
  QObject::connect(axis, &QValueAxis::rangeChanged, axis, place);
  QObject::connect(axis, &QAbstractAxis::labelsFontChanged, axis, place);
  return axis;
}

}  // namespace vantor
