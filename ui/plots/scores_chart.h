// The scores plot: the samples in the plane of two factors, one scatter series
// per value of the grouping descriptor, each with its own colour and marker
// (plot_style.h) and a complete legend (group_legend.h); dashed zero lines;
// optionally each point labelled by its Sample where the text has room, and
// optionally equal scales on both axes. Each series carries the tool tips of its
// points (chart_view.h), so a view shows them without the result.
// With a single factor the samples stand along F1 and the vertical axis is the
// sample's number in file order, so that samples of equal score stay apart.
#pragma once

#include <QChart>
#include <QString>

#include "analysis/compute/pca_result.h"
#include "ui/plots/descriptor_groups.h"

namespace vantor {

// A new chart (owned by the caller) for a result that HasPlots. xFactor and
// yFactor are 1-based; yFactor is ignored when the result has one variable.
QChart* MakeScoresChart(const PcaResult& result, int xFactor, int yFactor, Descriptor colourBy,
                        bool labelBySample, bool equalScales = false);

// The tool tip of one sample: its four descriptors, the further named ones and
// its coordinates.
QString ScoreToolTip(const PcaResult& result, int sample, int xFactor, int yFactor);

// The vertical axis title with a single factor.
inline constexpr const char* kSampleNumberTitle = "Sample number";

}  // namespace vantor
