#include "analysis/compute/number_text.h"

#include <cstdio>
#include <cstdlib>

namespace vantor {

std::string ShortestText(double value) {
  char buffer[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace vantor
