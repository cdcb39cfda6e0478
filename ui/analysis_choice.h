// The window's choice for Calculate, as the Method dialog makes it and the
// settings keep it: a method run's method and decomposition, or the classic
// path (no method; the decomposition is then the default and unused).
#pragma once

#include <optional>

#include "analysis/compute/decomposition.h"
#include "analysis/compute/method.h"

namespace vantor {

struct AnalysisChoice {
  std::optional<Method> method;
  Decomposition decomposition;
};

}  // namespace vantor
