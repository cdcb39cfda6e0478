// The text of a number in a message or a report line: the shortest "%g" form
// that reads back as the same double, so a line states exactly the value used
// and a message the value that failed, not a rounded neighbour.
#pragma once

#include <string>

namespace vantor {

std::string ShortestText(double value);

}  // namespace vantor
