// A data set as the program's own tab-delimited format, which the tabbed
// reader reads back to the same data set: the header "Filename", "Ion",
// "Sample", "Comment", the named descriptor columns from column 5 (at most
// nine, the rest of the thirteen left empty), then the variable names; one line
// per sample with its descriptors and its values, each value in the shortest
// text that reads back to the same double, with `separator` as its decimal
// separator. Lines end in CR LF. EDataFormat when the data set holds more than
// nine further descriptor columns, or a field holds a TAB or a line break.
#pragma once

#include <string>

#include "data/dataset.h"

namespace vantor {

std::string TabbedText(const DataSet& data, char separator);

}  // namespace vantor
