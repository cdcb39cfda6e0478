// Tool tips on the points of a scatter series: the text of the point under
// the mouse, found by its coordinates (equal points share the first text).
#pragma once

#include <QScatterSeries>
#include <QStringList>

namespace vantor {

// tips[i] belongs to series->at(i); the texts are kept by the connection, so
// the chart needs nothing of the result later on.
void ShowTipsOnHover(QScatterSeries* series, const QStringList& tips);

}  // namespace vantor
