#include "analysis/compute/prepare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/errors.h"

namespace vantor {

namespace {

// A data set with room for more variables and samples than it uses, as a read leaves it.
struct Data {
  int numSamples = 0;
  int numVars = 0;
  TStrVector names;
  TMatrix values;
};

Data MakeData(const std::vector<std::string>& names, const std::vector<std::vector<double>>& rows,
              int varCapacity = 6, int sampleCapacity = 5) {
  Data d;
  d.numVars = static_cast<int>(names.size());
  d.numSamples = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  SizeStrVector(d.names, varCapacity);
  SizeMatrix(d.values, varCapacity, sampleCapacity);
  for (int v = 1; v <= d.numVars; ++v) {
    d.names[v] = names[v - 1];
    for (int s = 1; s <= d.numSamples; ++s)
      d.values[v][s] = rows[v - 1][s - 1];
  }
  return d;
}

void Prepare(Data& d, double limit, bool log = false) {
  PrepareData(d.numSamples, d.numVars, d.names, d.values, limit, log);
}

TEST(PrepareData, RemovesOnlyTheVariableBelowTheLimit) {
  // SDs (population): A 1, B 0.005, C 2.
  Data d = MakeData({"A", "B", "C"}, {{1, 3}, {5, 5.01}, {0, 4}});
  d.names[4] = "beyond";  // a name past the variables in use moves down too
  Prepare(d, 0.01);
  EXPECT_EQ(d.numVars, 2);
  EXPECT_EQ(d.names, (TStrVector{"", "A", "C", "beyond", "", "", ""}));
  EXPECT_EQ(d.values[1], (TVector{0, 1, 3, 0, 0, 0}));
  EXPECT_EQ(d.values[2], (TVector{0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(d.values[3], TVector(6, 0.0));
  EXPECT_EQ(d.values.size(), 7u);
}

TEST(PrepareData, LimitCases) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    double limit;
    std::vector<std::string> kept;
  } cases[] = {
      {"all below: the last one stays", {"A", "B", "C"}, {{1, 1}, {2, 2}, {0, 0}}, 0.5, {"C"}},
      {"equal to the limit stays", {"A", "B"}, {{0, 1}, {0, 0}}, 0.5, {"A"}},
      {"one variable is never removed", {"A"}, {{3, 3}}, 10.0, {"A"}},
      {"all-zero column removed", {"A", "Z", "B"}, {{0, 2}, {0, 0}, {1, 5}}, 1e-300, {"A", "B"}},
      {"a limit of zero removes nothing", {"A", "B"}, {{1, 1}, {2, 2}}, 0.0, {"A", "B"}},
      {"a negative limit removes nothing", {"A", "B"}, {{1, 1}, {2, 2}}, -1.0, {"A", "B"}},
  };
  for (const Case& c : cases) {
    Data d = MakeData(c.names, c.rows);
    Prepare(d, c.limit);
    std::vector<std::string> kept(d.names.begin() + 1, d.names.begin() + 1 + d.numVars);
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(PrepareData, LogTransform) {
  Data d = MakeData({"A", "B"}, {{10, 1000, 1}, {0.5, 0, -3}});
  Prepare(d, 0.0, true);
  EXPECT_EQ(d.values[1], (TVector{0, 1, 3, 0, 0, 0}));
  EXPECT_EQ(d.values[2], (TVector{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.numVars, 2);
  // The transform applies to the values as they stand: a second one takes the
  // logarithm again, and the variable now constant at zero goes.
  Prepare(d, 0.01, true);
  EXPECT_EQ(d.numVars, 1);
  EXPECT_EQ(d.names[1], "A");
  EXPECT_EQ(d.values[1][1], 0.0);
  EXPECT_NEAR(d.values[1][2], 0.47712125471966244, 1e-16);
  EXPECT_EQ(d.values[1][3], 0.0);
  EXPECT_EQ(d.values[2], TVector(6, 0.0));
}

TEST(PrepareData, NoSamplesFailsAndLeavesTheDataAsItWas) {
  for (bool log : {false, true}) {
    Data d = MakeData({"A", "B"}, {}, 4, 3);
    d.values[1][1] = 50.0;  // beyond the samples in use, untouched either way
    Data before = d;
    try {
      Prepare(d, 0.01, log);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidOp& e) {
      EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(d.numVars, before.numVars);
    EXPECT_EQ(d.names, before.names);
    EXPECT_EQ(d.values, before.values);
  }
}

TEST(PrepareData, NothingLoadedIsLeftAlone) {
  Data d;
  Prepare(d, 0.01, true);
  EXPECT_EQ(d.numVars, 0);
  EXPECT_TRUE(d.values.empty());
}

TEST(DeleteHelpers, ShiftOverTheWholeCapacityAndClearTheLast) {
  TStrVector v = {"", "a", "b", "c"};
  DeleteStrElement(v, 1);
  EXPECT_EQ(v, (TStrVector{"", "b", "c", ""}));
  DeleteStrElement(v, 3);
  EXPECT_EQ(v, (TStrVector{"", "b", "c", ""}));

  TMatrix m = {{9, 9, 9}, {9, 1, 2}, {9, 3, 4}, {9, 5, 6}, {9, 7, 8}};
  DeleteMatrixRow(m, 2, 2, 3);  // rows 1..3 in use; row 4 and column 0 untouched
  EXPECT_EQ(m, (TMatrix{{9, 9, 9}, {9, 1, 2}, {9, 5, 6}, {9, 0, 0}, {9, 7, 8}}));
  DeleteMatrixRow(m, 2, 1, 2);  // the last row in use: only cleared, in column 1 only
  EXPECT_EQ(m, (TMatrix{{9, 9, 9}, {9, 1, 2}, {9, 0, 6}, {9, 0, 0}, {9, 7, 8}}));
}

}  // namespace

}  // namespace vantor
