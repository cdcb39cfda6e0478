// What the command line asks of its plot files: the factor pair and the grouping
// descriptor of the scores, the file format and the width. Plain data without Qt,
// so that vantor-pca can fill it and hand it to the plot module.
#pragma once

#include <string>

namespace vantor {

// Numbered as the plots' Descriptor (ui/plots/descriptor_groups.h).
enum class PlotColour { None = 0, Ion = 1, Sample = 2, Comment = 3 };
enum class PlotFormat { Svg = 0, Pdf = 1, Png = 2 };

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
  double WidthMm = 85.0;  // the height is three quarters of it; PNG at 300 dpi
};

}  // namespace vantor
