#include "figure_hidpi.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTextStream>

#include "sample_result.h"
#include "ui/plots/figures/figure_view.h"

namespace vantor::hidpi {

ViewMeasures MeasureView() {
  FigureView view;
  view.resize(480, 360);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return {};
  FigureChoice choice;
  choice.kind = FigureKind::Scores;
  choice.colourBy = Descriptor::Comment;  // groups, so a legend and markers of each shape
  view.showFigure(SampleResult(), choice);
  view.replot();

  const double ratio = view.devicePixelRatioF();
  ViewMeasures m;
  m.grab = view.grab().toImage();
  auto& v = m.values;
  v["ratio"] = ratio;
  v["logicalDpi"] = view.screen()->logicalDotsPerInch();
  v["bufferRatio"] = view.bufferDevicePixelRatio();
  v["grabWidth"] = m.grab.width();
  v["grabHeight"] = m.grab.height();
  // QCustomPlot draws in widget units on a painter scaled by the ratio, so a
  // size in units times the ratio is the size in device pixels.
  v["tickFontDevice"] = view.xAxis->tickLabelFont().pixelSize() * ratio;
  v["labelFontDevice"] = view.xAxis->labelFont().pixelSize() * ratio;
  v["legendFontDevice"] = view.legend->font().pixelSize() * ratio;
  v["gridPenDevice"] = view.xAxis->grid()->pen().widthF() * ratio;
  v["axisPenDevice"] = view.xAxis->basePen().widthF() * ratio;
  v["markerDevice"] = view.graphCount() > 0 ? view.graph(0)->scatterStyle().size() * ratio : 0;
  v["graphs"] = view.graphCount();
  const QRect axes = view.axisRect()->rect();
  v["axesLeft"] = axes.left();
  v["axesTop"] = axes.top();
  v["axesWidth"] = axes.width();
  v["axesHeight"] = axes.height();
  return m;
}

bool WriteMeasures(const ViewMeasures& measures, const QString& dir) {
  QFile file(QDir(dir).filePath(QStringLiteral("measures.txt")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  for (const auto& [name, value] : measures.values)
    out << name << ' ' << QString::number(value, 'g', 17) << '\n';
  return measures.grab.save(QDir(dir).filePath(QStringLiteral("grab.png")));
}

ViewMeasures ReadMeasures(const QString& dir) {
  ViewMeasures measures;
  QFile file(QDir(dir).filePath(QStringLiteral("measures.txt")));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return measures;
  QTextStream in(&file);
  for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() == 2) measures.values[fields[0]] = fields[1].toDouble();
  }
  measures.grab.load(QDir(dir).filePath(QStringLiteral("grab.png")));
  return measures;
}

}  // namespace vantor::hidpi
