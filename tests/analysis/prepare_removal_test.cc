// PrepareData decides the removals on the standard deviations and moves the data
// once; it must leave exactly what removing one variable at a time with
// DeleteStrElement and DeleteMatrixRow, recomputing the statistics after each,
// leaves: the same names over the whole capacity, the same bits in every row
// (rows beyond the variables and columns outside the samples included) and the
// same count, also with NaN standard deviations, ties at the limit, and every
// variable below the limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "analysis/compute/prepare.h"
#include "numeric/helpers.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

void RemoveOneAtATime(int numSamples, int& numVars, TStrVector& varNames, TMatrix& values,
                      double limit) {
  TVector means(numVars + 1), sds(numVars + 1);
  VariableMeans(values, numSamples, 1, numVars, means);
  VariableStdDevs(values, numSamples, 1, numVars, means, sds);
  while (numVars > 1 && VectorMinimum(sds, 1, numVars) < limit) {
    int i = 1;
    while (i <= numVars && !(sds[i] < limit))
      ++i;
    if (i > numVars) break;
    DeleteStrElement(varNames, i);
    DeleteMatrixRow(values, i, numSamples, numVars);
    --numVars;
    VariableMeans(values, numSamples, 1, numVars, means);
    VariableStdDevs(values, numSamples, 1, numVars, means, sds);
  }
}

::testing::AssertionResult SameBits(const TMatrix& a, const TMatrix& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].size() != b[i].size() ||
        std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(double)) != 0)
      return ::testing::AssertionFailure() << "row " << i;
  return ::testing::AssertionSuccess();
}

TEST(PrepareRemoval, SameAsRemovingOneVariableAtATime) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> noise(-50.0, 50.0);
  const double limits[] = {0.01, 0.0, 0.5, 1e300};
  int trials = 0;
  for (int round = 0; round < 300; ++round) {
    const int vars = 1 + static_cast<int>(rng() % 40);
    const int samples = 1 + static_cast<int>(rng() % 6);
    const double limit = limits[rng() % 4];
    // Rows and columns beyond the ones in use hold values too, and the names
    // run past the variables, as after a tabbed read.
    TMatrix values(vars + 3, TVector(samples + 2));
    for (TVector& row : values)
      for (double& x : row)
        x = noise(rng);
    for (int v = 1; v <= vars; ++v) {
      switch (rng() % 6) {
        case 0:  // constant: standard deviation 0
          for (int s = 1; s <= samples; ++s)
            values[v][s] = 7.0;
          break;
        case 1:  // tiny spread around the limit 0.01
          for (int s = 1; s <= samples; ++s)
            values[v][s] = 3.0 + (s % 2 == 0 ? 0.01 : -0.01);
          break;
        case 2:  // NaN standard deviation
          values[v][1] = std::numeric_limits<double>::quiet_NaN();
          break;
        default:
          break;
      }
    }
    TStrVector names(vars + 4);
    for (std::size_t k = 0; k < names.size(); ++k)
      names[k] = std::to_string(k);

    int fastVars = vars, slowVars = vars;
    TStrVector fastNames = names, slowNames = names;
    TMatrix fastValues = values, slowValues = values;
    PrepareData(samples, fastVars, fastNames, fastValues, limit, false);
    RemoveOneAtATime(samples, slowVars, slowNames, slowValues, limit);
    SCOPED_TRACE(testing::Message()
                 << "round " << round << ": " << vars << " x " << samples << ", limit " << limit);
    ASSERT_EQ(fastVars, slowVars);
    ASSERT_EQ(fastNames, slowNames);
    ASSERT_TRUE(SameBits(fastValues, slowValues));
    trials += fastVars < vars;
  }
  EXPECT_GT(trials, 100);  // most rounds removed something
}

}  // namespace

}  // namespace vantor
