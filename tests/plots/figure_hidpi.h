// What the HiDPI tests measure of a figure view on screen, in device pixels
// where the screen's ratio matters and in widget units where it must not, and
// how the program hands the measures of its run at ratio 1 back to its run at
// ratio 2: "name value" lines beside the grab's PNG in one directory.
#pragma once

#include <QImage>
#include <QString>
#include <map>

namespace vantor::hidpi {

// The flag on which the program runs at ratio 1, measures, writes the
// measures into the directory that follows and ends.
inline constexpr char kMeasureFlag[] = "--measure-at-ratio-one";

struct ViewMeasures {
  std::map<QString, double> values;
  QImage grab;
};

// Shows the scores figure of the sample result in a view of a fixed size and
// measures it.
ViewMeasures MeasureView();

bool WriteMeasures(const ViewMeasures& measures, const QString& dir);
ViewMeasures ReadMeasures(const QString& dir);

}  // namespace vantor::hidpi
