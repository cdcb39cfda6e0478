#include "ui/plots/plot_files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/compute/result_outliers.h"
#include "numeric/errors.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/plot_numbers.h"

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
  FigureChoice base;
  base.title = options.Titles;
  auto write = [&](const FigureChoice& choice, const std::string& stem, const QString& title) {
    files.emplace_back(PlotFileName(stem, options.Format),
                       ExportFigure(result, choice, format, size, title).bytes);
  };
  auto kind = [&](FigureKind k) {
    FigureChoice choice = base;
    choice.kind = k;
    return choice;
  };
  if (!HasPlots(result)) {
    // The two pictures that need no factor say why they are empty, as the window does.
    write(kind(FigureKind::Scree), "scree", QStringLiteral("Scree"));
    write(kind(FigureKind::Scores), "scores", QStringLiteral("Scores"));
    return files;
  }
  const bool single = result.FactorRows() == 1;
  for (int factor : {options.XFactor, single ? 1 : options.YFactor}) {
    if (factor < 1 || factor > result.FactorRows()) {
      throw Exception("--plot-factors: the calculation has no factor F" + std::to_string(factor) +
                      " (it has " + std::to_string(result.FactorRows()) + ")");
    }
  }
  const bool byColumn = options.ColourColumn >= 0 &&
                        options.ColourColumn < static_cast<int>(result.DescriptorColumns.size());
  base.colourBy =
      byColumn ? ColumnDescriptor(options.ColourColumn) : static_cast<Descriptor>(options.ColourBy);
  base.xFactor = options.XFactor;
  base.yFactor = single ? 1 : options.YFactor;
  // The groups of the scores come with their ellipses, as a reader of the
  // figure would want to judge how far apart they stand.
  base.groupEllipses = base.colourBy != Descriptor::None;
  const std::optional<std::string> unavailable =
      options.Applied ? std::nullopt : OutliersUnavailable(result);
  std::optional<OutlierReport> outliers;
  if (options.Applied) {
    // The model's own samples are not in the result: their T² region is not
    // the new samples' to be judged by.
    base.outliers = options.AppliedOutliers;
    base.outliersUnavailable = QString::fromStdString(options.AppliedUnavailable);
    base.modelEllipse = false;
    base.applied = options.ModelSamples;
    base.samplesName = QString::fromStdString(options.SamplesName);
  } else if (!unavailable) {
    outliers = ComputeOutliers(
        result, options.Components > 0 ? std::optional<int>(options.Components) : std::nullopt);
    base.outliers = &*outliers;
  } else {
    base.outliersUnavailable = QString::fromStdString(*unavailable);
  }

  write(kind(FigureKind::Scree), "scree", QStringLiteral("Scree"));
  write(kind(FigureKind::Scores), "scores", QStringLiteral("Scores"));
  for (int f = 1; f <= std::min(kLoadingsPlotFactors, result.FactorRows()); ++f) {
    FigureChoice choice = kind(FigureKind::Loadings);
    choice.factor = f;
    const QString name = QString::fromStdString(result.FactorNames[f]);
    write(choice, "loadings-" + name.toStdString(), QStringLiteral("Loadings of %1").arg(name));
  }
  write(kind(FigureKind::Influence), "influence", QStringLiteral("Influence"));
  write(kind(FigureKind::Biplot), "biplot", QStringLiteral("Biplot"));
  return files;
}

}  // namespace vantor
