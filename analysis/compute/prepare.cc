#include "analysis/compute/prepare.h"

#include <vector>

#include "numeric/helpers.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

void ComputeStatistics(const TMatrix& values, int numSamples, int numVars, TVector& means,
                       TVector& sds) {
  VariableMeans(values, numSamples, 1, numVars, means);
  VariableStdDevs(values, numSamples, 1, numVars, means, sds);
}

// The variables that the removal one at a time takes away, in the order it
// takes them, as their indices at entry. Each variable's statistics depend on
// its own row alone, so the loop is run on the standard deviations only, each
// removal moving the later ones down as the data would move.
std::vector<int> RemovedVariables(TVector sds, int numVars, double limit) {
  std::vector<int> position(numVars + 1);  // index at entry of each current variable
  for (int v = 1; v <= numVars; ++v)
    position[v] = v;
  std::vector<int> removed;
  while (numVars > 1 && VectorMinimum(sds, 1, numVars) < limit) {
    int i = 1;
    while (i <= numVars && !(sds[i] < limit))
      ++i;
    if (i > numVars) break;
    removed.push_back(position[i]);
    for (int v = i; v < numVars; ++v) {
      sds[v] = sds[v + 1];
      position[v] = position[v + 1];
    }
    --numVars;
  }
  return removed;
}

// Leaves the data set as DeleteStrElement and DeleteMatrixRow, called for each
// removed variable in turn, would: the kept rows and names move down in order
// over columns 1..numSamples, the names beyond the variables in use move down
// as far as there are removals and the vacated end is cleared, and the rows
// vacated below the old last variable are set to 0.0. Every value is moved once
// rather than once per removal.
void RemoveVariables(const std::vector<int>& removed, int numSamples, int& numVars,
                     TStrVector& varNames, TMatrix& values) {
  if (removed.empty()) return;
  std::vector<bool> gone(numVars + 1, false);
  for (int v : removed)
    gone[v] = true;
  const int high = static_cast<int>(varNames.size()) - 1;
  int to = 1;
  for (int from = 1; from <= high; ++from) {
    if (from <= numVars && gone[from]) continue;
    if (to != from) varNames[to] = std::move(varNames[from]);
    ++to;
  }
  for (; to <= high; ++to)
    varNames[to].clear();
  to = 1;
  for (int from = 1; from <= numVars; ++from) {
    if (gone[from]) continue;
    if (to != from)
      for (int c = 1; c <= numSamples; ++c)
        values[to][c] = values[from][c];
    ++to;
  }
  const int kept = numVars - static_cast<int>(removed.size());
  for (int r = kept + 1; r <= numVars; ++r)
    for (int c = 1; c <= numSamples; ++c)
      values[r][c] = 0.0;
  numVars = kept;
}

}  // namespace

void PrepareData(int numSamples, int& numVars, TStrVector& varNames, TMatrix& values, double limit,
                 bool logTransform, const Progress& progress) {
  if (numVars <= 0) return;
  TVector means, sds;
  SizeVector(means, numVars);
  SizeVector(sds, numVars);

  if (logTransform) {
    // Transformed into a copy, and adopted only once its statistics exist: a
    // failure there (no samples) must not leave the data set half transformed.
    TMatrix transformed = values;
    for (int v = 1; v <= numVars; ++v) {
      progress.Check(ProgressStage::Statistics, 0.5 * (v - 1) / numVars);
      for (int s = 1; s <= numSamples; ++s) {
        double& x = transformed[v][s];
        x = x > 1.0 ? DecimalLog(x) : 0.0;
      }
    }
    ComputeStatistics(transformed, numSamples, numVars, means, sds);
    // The last point where a cancel changes nothing.
    progress.Check(ProgressStage::Statistics, 1.0);
    values.swap(transformed);
  } else {
    progress.Check(ProgressStage::Statistics, 0.0);
    ComputeStatistics(values, numSamples, numVars, means, sds);
    progress.Check(ProgressStage::Statistics, 1.0);
  }

  RemoveVariables(RemovedVariables(sds, numVars, limit), numSamples, numVars, varNames, values);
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

}  // namespace vantor
