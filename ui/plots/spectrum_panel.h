// The spectrum beside the image: one value per variable as sticks at each
// peak's m/z (at the variable's number when a name carries no mass), for a
// pixel's binned row or a region's mean spectrum. The loadings of a
// component, the panel's other content, are the loadings figure itself.
#pragma once

#include <QString>

#include "analysis/compute/pca_result.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

// `values` 1..NumVars; the y axis says what they are ("Pixel 4,3").
void DrawSpectrumSticks(FigurePlot& plot, const PcaResult& result, const TVector& values,
                        const QString& what);

}  // namespace vantor
