// The look the plots share. Groups of samples take the Okabe–Ito colours, eight
// that stay apart under the common colour-vision deficiencies; past eight groups
// the marker shape changes too, so colour and shape together name up to 48
// groups. A printed figure has its texts at 7–9 pt and a plain white page.
#pragma once

#include <QChart>
#include <QColor>
#include <QFont>
#include <QScatterSeries>

namespace vantor {

inline constexpr int kPaletteSize = 8;
inline constexpr int kShapeCount = 6;

// The colour and marker shape of group `group` (0-based).
QColor GroupColour(int group);
QScatterSeries::MarkerShape GroupShape(int group);
// Colour, outline and shape of a group's scatter series.
void StyleGroupSeries(QScatterSeries* series, int group);

// A font of `size` units, where the printed figure's unit is 1 pt.
QFont PrintFont(double size, bool bold = false);

// Sets every text of `chart` (title, axes, point labels, legend) to the printed
// sizes and drops the frame and shading, for a chart laid out in points.
void ApplyPrintStyle(QChart* chart);

}  // namespace vantor
