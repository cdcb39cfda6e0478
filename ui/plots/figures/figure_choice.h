// What one figure shows, as the user chose it: the kind, its factors, the
// grouping and the overlays. One record for the window and the command line,
// so that a figure drawn on screen and the same figure written to a file are
// built by the same code from the same choices.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "analysis/compute/image_grid.h"
#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "ui/plots/descriptor_groups.h"

namespace vantor {

// The image kinds need a result whose samples carry pixel positions
// (analysis/compute/image_grid.h): the scores of one factor on a diverging
// map, their positive and negative parts as two panels, three factors as
// red, green and blue, an input column (ion image), the TIC, T² and Q.
enum class FigureKind {
  Scree,
  Scores,
  Loadings,
  Influence,
  Biplot,
  ImageScores,
  ImageSplit,
  ImageRgb,
  ImageIon,
  ImageTic,
  ImageT2,
  ImageQ
};

inline bool IsImageKind(FigureKind kind) {
  return kind >= FigureKind::ImageScores;
}

// How an image figure shows its values. The factor of a score image is
// FigureChoice::factor.
struct ImageView {
  std::array<int, 3> rgb{1, 2, 3};                // red, green, blue factors
  int variable = 1;                               // ion image, 1-based
  IntensityScale scale = IntensityScale::Linear;  // ion and TIC images
  // The colours reach their ends at this percentile of the values (of |score|
  // for the diverging map, at both ends of each RGB channel): beyond, clipped.
  double clipPercentile = 100;
  bool yUp = false;  // the flip: y growing upwards, against the instruments' y down
};

// The part of the data plane a view shows after zooming or panning.
struct FigureRange {
  double xLower = 0, xUpper = 1, yLower = 0, yUpper = 1;
};

struct FigureChoice {
  FigureKind kind = FigureKind::Scree;
  int xFactor = 1;                         // scores and biplot, 1-based
  int yFactor = 2;                         // ignored for a result with one factor
  int factor = 1;                          // loadings and score images
  Descriptor colourBy = Descriptor::None;  // scores and biplot
  bool sampleLabels = false;               // scores: name each sample where room allows
  bool equalScales = false;                // scores and biplot
  bool modelEllipse = true;                // scores: the model's T² 95 % region
  bool groupEllipses = false;              // scores: a concentration ellipse per group
  int labelCount = 10;                     // loadings and biplot: variables named
  bool title = false;                      // each kind's own title above the plot
  // The factors whose signs the user flipped, e.g. "F1 and F3": said in a note
  // under the plot, never in an axis title. Empty when none is.
  QString signNote;
  // Influence, and the T² region of the scores: the model's T² and Q. Without
  // it the influence figure says why (outliersUnavailable).
  const OutlierReport* outliers = nullptr;
  QString outliersUnavailable;
  // New samples scored by a saved model, drawn with the model's limits.
  const AppliedModel* applied = nullptr;
  // Where the result's own samples are new samples scored by a model (the
  // window's prediction): the data file's name, which keys their series.
  QString samplesName;
  ImageView image;
  // A view's zoom and pan, which an export of that view keeps.
  std::optional<FigureRange> range;
  // Scores: the regions drawn on the image (the Images tab), a grouping after
  // the result's own descriptor columns; null when none are drawn.
  const DescriptorColumn* drawnRegions = nullptr;
};

// The kinds' own titles ("Scores, F1 × F2"), for --plot-titles and exports
// that ask for one.
QString FigureTitle(const FigureChoice& choice, const QString& xName, const QString& yName);

}  // namespace vantor
