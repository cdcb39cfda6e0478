// A method run on made-up data with descriptors, for the plots that need what
// a hand-made result lacks (scaled data, preprocessing): 16 samples of 5
// variables, sample 16 far off along H and sample 15 along C - CH3, groups A (7),
// B (7) and C (2) in the Comment.
#pragma once

#include <random>
#include <string>

#include "analysis/compute/method_pca.h"

namespace vantor {

inline PcaResult MethodSampleResult() {
  std::mt19937 random(11);
  std::normal_distribution<double> noise(0, 1);
  DataSet d;
  d.NumSamples = 16;
  d.NumVars = 5;
  SizeMatrix(d.Values, 5, 16);
  d.VarNames = {"", "H", "C", "CH3", "Na", "K"};
  d.FileNames = d.Ions = d.Samples = d.Comments = TStrVector(17);
  for (int j = 1; j <= 16; ++j) {
    d.FileNames[j] = "f" + std::to_string(j) + ".ita";
    d.Ions[j] = "+";
    d.Samples[j] = "s" + std::to_string(j);
    d.Comments[j] = j <= 7 ? "A" : j <= 14 ? "B" : "C";
    const double shift = j <= 7 ? 0 : 3;
    for (int v = 1; v <= 5; ++v)
      d.Values[v][j] = 50 + v * shift + 2 * noise(random);
    if (j == 16) d.Values[1][j] += 60;
    if (j == 15) d.Values[2][j] += 25, d.Values[3][j] -= 25;
  }
  Method method;
  method.scaling = Method::Scaling::Centre;
  return ComputeMethodPca(d, method, Decomposition{}).Result;
}

}  // namespace vantor
