// A figure written as a file at its printed size: laid out in points at the
// chosen width (85 mm, 180 mm or any), its height three quarters of the width
// for the plot plus what the legend and notes below it need, so that nothing
// is shortened; then drawn by the same code as on screen into a PDF page of
// exactly that size (vector, fonts embedded), an SVG whose width and height
// are in mm, or a PNG at the chosen resolution, which the file records. Needs
// a QApplication.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include "analysis/compute/pca_result.h"
#include "ui/plots/figures/figure_choice.h"
#include "ui/plots/plot_export.h"

namespace vantor {

struct FigureFile {
  QByteArray bytes;
  QSizeF sizeMm;
};

// `documentTitle` names the file's document (PDF and SVG metadata), not a
// title drawn on the figure. Exception for a factor the result lacks.
FigureFile ExportFigure(const PcaResult& result, const FigureChoice& choice, PictureFormat format,
                        const PictureSize& size, const QString& documentTitle);

}  // namespace vantor
