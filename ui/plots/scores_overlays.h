// What the scores plot can show beyond the points: the model's Hotelling T²
// 95 % ellipse, a 95 % concentration ellipse per colour group, and the samples
// of an applied model. The geometry is the core's (analysis/compute/ellipses.h); this
// only draws it, extends the axes to hold it and names it in the legend.
#pragma once

#include <QChart>
#include <QString>

#include "analysis/compute/pca_result.h"
#include "analysis/models/applied_model.h"
#include "ui/plots/descriptor_groups.h"

namespace vantor {

inline constexpr const char* kHotellingSeries =
    "Hotelling T\u00B2 95 % (model samples, exact Beta)";
// Follows the group's name; the radius is the chi-square quantile with 2
// degrees of freedom (analysis/compute/ellipses.h).
inline constexpr const char* kConcentrationSuffix =
    ": 95 % concentration ellipse (\u03C7\u00B2, 2 d.f.)";
inline constexpr const char* kScoresNewSamplesSeries = "New samples";

struct ScoresOverlayChoice {
  bool modelRegion = true;     // needs T² to have a meaning for the result
  bool groupEllipses = false;  // groups of fewer than 3 samples have none
  const AppliedModel* applied = nullptr;
};

// `result` is the one the chart was drawn from (sign flips included), the
// applied model's scores carry the same signs. Nothing is added for a
// one-factor plot or one with the same factor on both axes.
void AddScoresOverlays(QChart* chart, const PcaResult& result, bool outliersAvailable, int xFactor,
                       int yFactor, Descriptor colourBy, const ScoresOverlayChoice& choice);

}  // namespace vantor
