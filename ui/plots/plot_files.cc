#include "ui/plots/plot_files.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "analysis/compute/image_grid.h"
#include "analysis/compute/result_outliers.h"
#include "numeric/errors.h"
#include "ui/plots/descriptor_groups.h"
#include "ui/plots/figures/figure_export.h"
#include "ui/plots/plot_numbers.h"

namespace vantor {

namespace {

// Mapped case by case and not cast, because the two enums are numbered differently:
// PlotFormat::Pdf is 1, PictureFormat::Pdf is 2.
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

void CheckImageFactor(const PcaResult& result, int factor, const char* option) {
  if (factor < 1 || factor > result.FactorRows())
    throw Exception(std::string(option) + ": the calculation has no factor F" +
                    std::to_string(factor) + " (it has " + std::to_string(result.FactorRows()) +
                    ")");
}

// The image files of ImagePlotFileNames, for a result with pixel positions.
void DrawImageFiles(
    const PcaResult& result, const PlotFileOptions& options, const FigureChoice& base,
    const std::function<void(const FigureChoice&, const std::string&, const QString&)>& write) {
  const bool rgb = options.ImageMap == ImageMapStyle::Rgb;
  std::vector<int> factors;
  if (rgb) {
    for (int factor : options.RgbFactors)
      CheckImageFactor(result, factor, "--image-map");
    factors.assign(options.RgbFactors.begin(), options.RgbFactors.end());
  } else {
    for (int factor : options.ImageFactors) {
      // The default names the first three: a result with fewer draws those it has.
      if (!options.ImageFactorsGiven && factor > result.FactorRows()) continue;
      CheckImageFactor(result, factor, "--image-factors");
      factors.push_back(factor);
    }
  }
  auto stem = [](const std::string& name) { return name.substr(0, name.rfind('.')); };
  const std::vector<std::string> names = ImagePlotFileNames(options);
  auto f = [](int factor) { return "F" + std::to_string(factor); };
  FigureChoice choice = base;
  if (rgb) {
    choice.kind = FigureKind::ImageRgb;
    choice.image.rgb = options.RgbFactors;
    write(choice, stem(names[0]), QStringLiteral("Scores as red, green and blue"));
  } else {
    choice.kind =
        options.ImageMap == ImageMapStyle::Split ? FigureKind::ImageSplit : FigureKind::ImageScores;
    const std::string suffix = options.ImageMap == ImageMapStyle::Split ? "-split" : "";
    for (int factor : factors) {
      choice.factor = factor;
      write(choice, "image-" + f(factor) + suffix,
            QStringLiteral("Score image of %1").arg(QString::fromStdString(f(factor))));
    }
  }
  choice = base;
  choice.kind = FigureKind::ImageT2;
  write(choice, "image-T2", QStringLiteral("T\u00B2 image"));
  choice.kind = FigureKind::ImageQ;
  write(choice, "image-Q", QStringLiteral("Q image"));
  std::vector<int> spectra;
  for (int factor : factors) {
    if (std::find(spectra.begin(), spectra.end(), factor) != spectra.end()) continue;
    spectra.push_back(factor);
    choice = base;
    choice.kind = FigureKind::Loadings;
    choice.factor = factor;
    write(choice, "spectrum-" + f(factor),
          QStringLiteral("Loadings of %1 as a spectrum").arg(QString::fromStdString(f(factor))));
  }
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
  if (HasPixelPositions(result)) {
    DrawImageFiles(result, options, base, write);
  } else if (options.ImageFactorsGiven || options.ImageMapGiven) {
    throw Exception(std::string(options.ImageFactorsGiven ? "--image-factors" : "--image-map") +
                    ": the data carry no pixel positions (descriptor columns headed x and y); "
                    "image plots need an imaging file or its peak table");
  }
  return files;
}

}  // namespace vantor
