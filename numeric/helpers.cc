#include "numeric/helpers.h"

#include <cmath>
#include <utility>

namespace vantor {

int MinInt(int a, int b) {
  return b > a ? a : b;
}

// The quiet comparison: a NaN gives -1 without raising an invalid-operation flag.
int SignOf(double x) {
  return std::isgreaterequal(x, 0.0) ? 1 : -1;
}

void SwapReals(double& a, double& b) {
  std::swap(a, b);
}

double DecimalLog(double x) {
  constexpr long double kLog10E = 0.43429448190325182765L;
  return static_cast<double>(std::log(static_cast<long double>(x)) * kLog10E);
}

}  // namespace vantor
