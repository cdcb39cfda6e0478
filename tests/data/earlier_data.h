// The data set a reader's test puts in before a read that must fail or be
// cancelled: one variable "earlier" of one sample, 42, so that a test sees at
// once whether the failed read left it as it was.
#pragma once

#include "data/dataset.h"
#include "numeric/matrices.h"

namespace vantor {

inline DataSet Earlier() {
  DataSet data;
  data.NumVars = 1;
  data.NumSamples = 1;
  SizeMatrix(data.Values, 1, 1);
  SizeStrVector(data.VarNames, 1);
  data.VarNames[1] = "earlier";
  data.Values[1][1] = 42;
  return data;
}

}  // namespace vantor
