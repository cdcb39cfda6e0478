// A small hand-made calculation result with numbers that are exact in binary,
// so the tests can name what each plot must show.
#pragma once

#include <cmath>
#include <string>

#include "analysis/compute/pca_result.h"

namespace vantor {

// 3 variables (H, Na, C2H5 with subscripts in UTF-8), 4 samples. Eigenvalues
// 1.5, 0.75, 0.75 (50 %, 25 %, 25 %). SD 15, 5, 2, so F1 x SD is 12, 3, 0.
inline PcaResult SampleResult() {
  PcaResult r;
  r.NumVars = 3;
  r.TotalVariance = 3;
  r.NumSamples = 4;
  SizeStrVector(r.VarNames, 3);
  SizeStrVector(r.FactorNames, 3);
  r.VarNames = {"", "H", "Na", "C\xE2\x82\x82H\xE2\x82\x85"};
  r.FactorNames = {"", "F1", "F2", "F3"};
  r.FileNames = {"", "a.ita", "b.ita", "c.ita", "d.ita"};
  r.Ions = {"", "+", "+", "-", "+"};
  r.Samples = {"", "s1", "s2", "s3", "s4"};
  r.Comments = {"", "Ru-Pt", "Ru-Pd", "Ru-Pt", ""};
  r.Means = {0, 1, 2, 3};
  r.StdDevs = {0, 15, 5, 2};
  r.Eigenvalues = {0, 1.5, 0.75, 0.75};
  r.Scores = {{0, 0, 0, 0, 0},
              {0, -2, -1, 1, 2},
              {0, 0.5, -0.5, 0.25, -0.25},
              {0, 0.125, 0.25, -0.125, -0.25}};
  r.Eigenvectors = {{0, 0, 0, 0}, {0, 0.8, 0.6, 0}, {0, 0.6, -0.8, 0}, {0, 0, 0, 1}};
  r.EigenvectorsSD = {{0, 0, 0, 0}, {0, 12, 3, 0}, {0, 9, -4, 0}, {0, 0, 0, 2}};
  return r;
}

// The same with one variable only.
inline PcaResult OneVariableResult() {
  PcaResult r;
  r.NumVars = 1;
  r.TotalVariance = 1;
  r.NumSamples = 3;
  r.VarNames = {"", "Na"};
  r.FactorNames = {"", "F1"};
  r.FileNames = {"", "a", "b", "c"};
  r.Ions = {"", "+", "+", "+"};
  r.Samples = {"", "x", "y", "z"};
  r.Comments = {"", "", "", ""};
  r.Means = {0, 4};
  r.StdDevs = {0, 2};
  r.Eigenvalues = {0, 1};
  r.Scores = {{0, 0, 0, 0}, {0, -1.5, 0.5, 1}};
  r.Eigenvectors = {{0, 0}, {0, 1}};
  r.EigenvectorsSD = {{0, 0}, {0, 2}};
  return r;
}

// `n` samples, each its own Sample value, on a spiral, with many points close
// together in the middle.
inline PcaResult SpiralResult(int n) {
  PcaResult r;
  r.NumVars = 2;
  r.TotalVariance = 2;
  r.NumSamples = n;
  r.VarNames = {"", "a", "b"};
  r.FactorNames = {"", "F1", "F2"};
  r.Eigenvalues = {0, 1.5, 0.5};
  r.Means = {0, 0, 0};
  r.StdDevs = {0, 1, 1};
  r.Eigenvectors = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  r.EigenvectorsSD = r.Eigenvectors;
  SizeMatrix(r.Scores, 2, n);
  for (TStrVector* v : {&r.FileNames, &r.Ions, &r.Samples, &r.Comments})
    SizeStrVector(*v, n);
  for (int j = 1; j <= n; ++j) {
    const double radius = 0.05 * j;
    r.Scores[1][j] = radius * std::cos(j * 0.9) * 4;  // four times wider than tall
    r.Scores[2][j] = radius * std::sin(j * 0.9);
    r.Samples[j] = "sample-" + std::to_string(j);
    r.FileNames[j] = "f" + std::to_string(j) + ".ita";
  }
  return r;
}

}  // namespace vantor
