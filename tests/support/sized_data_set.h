// A data set of `samples` x `variables` zeros, its variables named m1 .. mp and
// its four descriptors empty, for tests that then fill the values they need.
#pragma once

#include <string>

#include "data/dataset.h"
#include "numeric/matrices.h"

namespace vantor {

inline DataSet SizedDataSet(int samples, int variables) {
  DataSet d;
  d.NumSamples = samples;
  d.NumVars = variables;
  SizeMatrix(d.Values, variables, samples);
  SizeStrVector(d.VarNames, variables);
  for (TStrVector* c : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*c, samples);
  for (int v = 1; v <= variables; ++v)
    d.VarNames[v] = "m" + std::to_string(v);
  return d;
}

}  // namespace vantor
