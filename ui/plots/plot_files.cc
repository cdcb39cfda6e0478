#include "ui/plots/plot_files.h"

#include <QChartView>
#include <QDir>
#include <QLabel>
#include <algorithm>

#include "numeric/errors.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/loadings_chart.h"
#include "ui/plots/plot_export.h"
#include "ui/plots/plot_numbers.h"
#include "ui/plots/plot_page.h"
#include "ui/plots/scores_chart.h"
#include "ui/plots/scree_chart.h"

namespace vantor {

namespace {

// The size of every file's picture, in SVG user units.
constexpr int kWidth = 900;
constexpr int kHeight = 600;

void WriteChart(QChart* chart, const QString& path, const QString& title) {
  QChartView view(chart);  // owns the chart from here on
  view.setRenderHint(QPainter::Antialiasing);
  view.resize(kWidth, kHeight);
  WriteFileBytes(path, RenderSvg(&view, title));
}

}  // namespace

void WritePlotFiles(const PcaResult& result, const std::string& dir) {
  const QDir folder(QString::fromStdString(dir));
  if (!HasPlots(result)) {
    // The two pictures that need no factor say why they are empty, as the window does.
    QLabel nothing(QString::fromLatin1(kNothingToPlot));
    nothing.setAlignment(Qt::AlignCenter);
    nothing.resize(kWidth, kHeight);
    for (const char* name : {"scree", "scores"}) {
      WriteFileBytes(folder.filePath(QStringLiteral("%1.svg").arg(QLatin1String(name))),
                     RenderSvg(&nothing, QString::fromLatin1(name)));
    }
    return;
  }
  WriteChart(MakeScreeChart(result), folder.filePath(QStringLiteral("scree.svg")),
             QStringLiteral("Scree"));
  WriteChart(MakeScoresChart(result, 1, std::min(2, result.NumVars), Descriptor::None, false),
             folder.filePath(QStringLiteral("scores.svg")), QStringLiteral("Scores"));
  for (int f = 1; f <= std::min(3, result.NumVars); ++f) {
    const QString name = QString::fromStdString(result.FactorNames[f]);
    WriteChart(MakeLoadingsChart(result, f, kDefaultLabelCount),
               folder.filePath(QStringLiteral("loadings-%1.svg").arg(name)),
               QStringLiteral("Loadings of %1").arg(name));
  }
}

}  // namespace vantor
