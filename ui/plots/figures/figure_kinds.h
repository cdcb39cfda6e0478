// The kinds of figure, each built once from the result and the user's
// choices into a cleared FigurePlot: the same code for the window and for the
// files. Each sets its data, axes, legend entries, notes, labels and hover
// texts; the plot lays them out (figure_plot.h). Exception for a factor the
// result does not have.
#pragma once

#include "analysis/compute/pca_result.h"
#include "ui/plots/figures/figure_choice.h"
#include "ui/plots/figures/figure_plot.h"

namespace vantor {

// Eigenvalues as bars on the left axis, % of variance and its running total on
// the right; the eigenvalue-1 line only under unit-variance scaling.
void DrawScreeFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);
// Samples in the plane of two factors, grouped; T² and group ellipses; the
// samples of an applied model; labels by Sample name on request.
void DrawScoresFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);
// One factor's loadings as sticks against m/z (or the variable's number).
void DrawLoadingsFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);
// T² against Q with both limits; the samples beyond a 99 % limit labelled.
void DrawInfluenceFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);
// Scores and loadings arrows in one plane, grouped as the scores are.
void DrawBiplotFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);

// The image kinds (image_figure.cc): the values on the grid of the samples'
// pixel positions, with the stored pixels' aspect, y down unless flipped, a
// colour scale (or the RGB legend), "no data" in the legend where a pixel has
// no sample, a scale bar in µm where the pixel size is known; a figure saying
// why where the samples have no positions or the values are not there.
void DrawImageFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);

// Clears `plot` and draws the chosen kind; for a result with nothing to plot,
// a figure saying so.
void DrawFigure(FigurePlot& plot, const PcaResult& result, const FigureChoice& choice);

// A figure that holds only `message`, centred (nothing to plot, T² unavailable ...).
void DrawMessageFigure(FigurePlot& plot, const QString& message);

}  // namespace vantor
