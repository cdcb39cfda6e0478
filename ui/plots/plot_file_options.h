// What the command line asks of its plot files: the factor pair and the grouping
// descriptor of the scores (and the biplot), the file format, the width and
// whether each figure carries its title, and the components of T² and Q. Plain
// data without Qt, so that vantor-pca can fill it and hand it to the plot module.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vantor {

struct OutlierReport;
struct AppliedModel;

// Numbered as the plots' Descriptor (ui/plots/descriptor_groups.h).
enum class PlotColour { None = 0, Ion = 1, Sample = 2, Comment = 3 };
enum class PlotFormat { Svg = 0, Pdf = 1, Png = 2 };

// How --plots draws the score images of a result whose samples are pixels.
enum class ImageMapStyle { Diverging = 0, Split = 1, Rgb = 2 };

struct PlotFileOptions {
  int XFactor = 1;  // 1-based
  int YFactor = 2;  // ignored for a result with one variable
  PlotColour ColourBy = PlotColour::None;
  // --plot-colour naming a further descriptor column by its heading, as typed;
  // the command line finds it in the data read and sets ColourColumn, the
  // column's index in PcaResult::DescriptorColumns, which wins over ColourBy.
  std::string ColourHeading;
  int ColourColumn = -1;
  PlotFormat Format = PlotFormat::Svg;
  double WidthMm = 85.0;  // the plot's height is three quarters of it; PNG at 300 dpi
  bool Titles = false;    // --plot-titles
  int Components = 0;     // --components for T² and Q; 0: the usual rule
  // A model applied to new samples (--apply): the result holds the new samples
  // on the model's factors, whose T² and Q against the model's new-sample
  // limits are given here (null, with the reason, for an uncentred model)
  // rather than computed from the result.
  bool Applied = false;
  const OutlierReport* AppliedOutliers = nullptr;
  std::string AppliedUnavailable;
  // And beside them the model's own samples, when its file keeps them; the
  // new samples' series are named by their data file.
  const AppliedModel* ModelSamples = nullptr;
  std::string SamplesName;
  // Image plots, written when the result's samples carry pixel positions:
  // the score images (or their split) of ImageFactors, or one RGB image of
  // RgbFactors, with the loadings of the same factors as spectra, and T² and
  // Q images. ImageFactorsGiven and ImageMapGiven record that the user asked
  // (--image-factors, --image-map), which data without positions refuse.
  std::vector<int> ImageFactors{1, 2, 3};
  bool ImageFactorsGiven = false;
  ImageMapStyle ImageMap = ImageMapStyle::Diverging;
  std::array<int, 3> RgbFactors{1, 2, 3};
  bool ImageMapGiven = false;
};

// Loadings are drawn for at most this many of the first factors.
inline constexpr int kLoadingsPlotFactors = 3;

inline const char* PlotFormatSuffix(PlotFormat format) {
  return format == PlotFormat::Pdf ? "pdf" : format == PlotFormat::Png ? "png" : "svg";
}

// The name of a plot file: "scree.svg", "loadings-F2.pdf" ...
inline std::string PlotFileName(const std::string& stem, PlotFormat format) {
  return stem + "." + PlotFormatSuffix(format);
}

// The files --plots may write for any result, in the order written: scree,
// scores, the loadings of F1 .. F<kLoadingsPlotFactors> (whichever of them a
// result has), influence and biplot; ImagePlotFileNames adds those of a
// result with pixel positions.
inline std::vector<std::string> PlotFileNames(PlotFormat format) {
  std::vector<std::string> names{PlotFileName("scree", format), PlotFileName("scores", format)};
  for (int f = 1; f <= kLoadingsPlotFactors; ++f)
    names.push_back(PlotFileName("loadings-F" + std::to_string(f), format));
  names.push_back(PlotFileName("influence", format));
  names.push_back(PlotFileName("biplot", format));
  return names;
}

// The image files --plots may write for a result with pixel positions, in the
// order written: per factor of ImageFactors "image-F1" (or "image-F1-split"),
// or one "image-rgb-F1-F2-F3"; then "image-T2", "image-Q" and "spectrum-F1"
// ... for the same factors. Factors the result lacks are left out when
// drawing, never planned differently.
inline std::vector<std::string> ImagePlotFileNames(const PlotFileOptions& options) {
  std::vector<std::string> names;
  const bool rgb = options.ImageMap == ImageMapStyle::Rgb;
  const std::vector<int> factors =
      rgb ? std::vector<int>(options.RgbFactors.begin(), options.RgbFactors.end())
          : options.ImageFactors;
  auto f = [](int factor) { return "F" + std::to_string(factor); };
  if (rgb) {
    names.push_back(PlotFileName(
        "image-rgb-" + f(factors[0]) + "-" + f(factors[1]) + "-" + f(factors[2]), options.Format));
  } else {
    for (int factor : factors)
      names.push_back(PlotFileName(
          "image-" + f(factor) + (options.ImageMap == ImageMapStyle::Split ? "-split" : ""),
          options.Format));
  }
  names.push_back(PlotFileName("image-T2", options.Format));
  names.push_back(PlotFileName("image-Q", options.Format));
  std::vector<int> spectra;
  for (int factor : factors)
    if (std::find(spectra.begin(), spectra.end(), factor) == spectra.end()) {
      spectra.push_back(factor);
      names.push_back(PlotFileName("spectrum-" + f(factor), options.Format));
    }
  return names;
}

}  // namespace vantor
