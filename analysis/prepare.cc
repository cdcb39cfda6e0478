#include "analysis/prepare.h"

#include "numeric/helpers.h"
#include "numeric/statistics.h"

namespace {

void ComputeStatistics(const TMatrix& values, int numSamples, int numVars, TVector& means,
                       TVector& sds) {
  VariableMeans(values, numSamples, 1, numVars, means);
  VariableStdDevs(values, numSamples, 1, numVars, means, sds);
}

}  // namespace

void PrepareData(int numSamples, int& numVars, TStrVector& varNames, TMatrix& values, double limit,
                 bool logTransform) {
  if (numVars <= 0) return;
  TVector means, sds;
  SizeVector(means, numVars);
  SizeVector(sds, numVars);

  if (logTransform) {
    // Transformed into a copy, and adopted only once its statistics exist: a
    // failure there (no samples) must not leave the data set half transformed.
    TMatrix transformed = values;
    for (int v = 1; v <= numVars; ++v)
      for (int s = 1; s <= numSamples; ++s) {
        double& x = transformed[v][s];
        x = x > 1.0 ? DecimalLog(x) : 0.0;
      }
    ComputeStatistics(transformed, numSamples, numVars, means, sds);
    values.swap(transformed);
  } else {
    ComputeStatistics(values, numSamples, numVars, means, sds);
  }

  while (numVars > 1 && VectorMinimum(sds, 1, numVars) < limit) {
    int i = 1;
    while (i <= numVars && !(sds[i] < limit))
      ++i;
    if (i > numVars) break;
    DeleteStrElement(varNames, i);
    DeleteMatrixRow(values, i, numSamples, numVars);
    --numVars;
    // The statistics of the variables after i move down with their rows. Each
    // variable's statistics depend on its own row alone, so computing them
    // again would give these very bits; shifting them saves a pass over all
    // the data per removed variable.
    for (int v = i; v <= numVars; ++v) {
      means[v] = means[v + 1];
      sds[v] = sds[v + 1];
    }
  }
}

void DeleteStrElement(TStrVector& vector, int index) {
  int high = static_cast<int>(vector.size()) - 1;
  for (int k = index; k <= high - 1; ++k)
    vector[k] = std::move(vector[k + 1]);
  vector[high].clear();
}

void DeleteMatrixRow(TMatrix& matrix, int index, int numColumns, int n) {
  for (int r = index; r <= n - 1; ++r)
    for (int c = 1; c <= numColumns; ++c)
      matrix[r][c] = matrix[r + 1][c];
  for (int c = 1; c <= numColumns; ++c)
    matrix[n][c] = 0.0;
}
