#include "ui/plots/plot_files.h"

#include <algorithm>
#include <string>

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

PictureFormat FormatOf(PlotFormat format) {
  switch (format) {
    case PlotFormat::Pdf:
      return PictureFormat::Pdf;
    case PlotFormat::Png:
      return PictureFormat::Png;
    case PlotFormat::Svg:
      break;
  }
  return PictureFormat::Svg;
}

}  // namespace

std::vector<std::pair<std::string, QByteArray>> DrawPlotFiles(const PcaResult& result,
                                                              const PlotFileOptions& options) {
  std::vector<std::pair<std::string, QByteArray>> files;
  const PictureFormat format = FormatOf(options.Format);
  PictureSize size;
  size.widthMm = options.WidthMm;
  auto write = [&](QChart* chart, const QString& stem, const QString& title) {
    files.emplace_back(PlotFileName(stem.toStdString(), options.Format),
                       RenderChart(chart, format, size, title));
  };
  if (!HasPlots(result)) {
    // The two pictures that need no factor say why they are empty, as the window does.
    for (const char* name : {"scree", "scores"}) {
      auto* nothing = new QChart;
      nothing->setTitle(QString::fromLatin1(kNothingToPlot));
      write(nothing, QString::fromLatin1(name), QString::fromLatin1(name));
    }
    return files;
  }
  const bool single = result.FactorRows() == 1;
  for (int factor : {options.XFactor, single ? 1 : options.YFactor}) {
    if (factor < 1 || factor > result.FactorRows()) {
      throw Exception("--plot-factors: the calculation has no factor F" + std::to_string(factor) +
                      " (it has " + std::to_string(result.FactorRows()) + ")");
    }
  }
  write(MakeScreeChart(result), QStringLiteral("scree"), QStringLiteral("Scree"));
  const bool byColumn = options.ColourColumn >= 0 &&
                        options.ColourColumn < static_cast<int>(result.DescriptorColumns.size());
  const Descriptor colourBy =
      byColumn ? ColumnDescriptor(options.ColourColumn) : static_cast<Descriptor>(options.ColourBy);
  write(MakeScoresChart(result, options.XFactor, single ? 1 : options.YFactor, colourBy, false),
        QStringLiteral("scores"), QStringLiteral("Scores"));
  for (int f = 1; f <= std::min(kLoadingsPlotFactors, result.FactorRows()); ++f) {
    const QString name = QString::fromStdString(result.FactorNames[f]);
    write(MakeLoadingsChart(result, f, kDefaultLabelCount), QStringLiteral("loadings-%1").arg(name),
          QStringLiteral("Loadings of %1").arg(name));
  }
  return files;
}

}  // namespace vantor
