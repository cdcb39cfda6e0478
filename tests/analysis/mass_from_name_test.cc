// Masses read from variable names, and the loadings a plot names.
#include "analysis/compute/mass_from_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/output/result_tables.h"

namespace vantor {

TEST(MassFromName, ReadsTheMassOfCommonPeakNames) {
  struct Case {
    const char* name;
    std::optional<double> mass;
  } cases[] = {
      {"27.023 u", 27.023},       {"27.023u", 27.023},
      {"C2H3+ 27.023 u", 27.023},  // the formula's digits are not the mass
      {"m/z 27.02", 27.02},       {"m/z: 104", 104},
      {"m/z27.5", 27.5},          {"Na+ 22.99 Da", 22.99},
      {"39.96 amu", 39.96},       {"C2H3+", std::nullopt},
      {"27", std::nullopt},                                   // a bare number may be anything
      {"27 units", std::nullopt},                             // a word that merely starts with "u"
      {"", std::nullopt},         {"0 u", std::nullopt},      // no mass is zero
      {"m/z", std::nullopt},      {"1.2.3 u", std::nullopt},  // not one number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MassFromName(c.name), c.mass) << c.name;
  }
}

TEST(MassFromName, EveryVariableOrNone) {
  PcaResult r;
  r.NumVars = 2;
  r.VarNames = {"", "1.008 u", "m/z 22.99"};
  const auto masses = MassesOfVariables(r);
  ASSERT_TRUE(masses.has_value());
  EXPECT_EQ(*masses, (std::vector<double>{0, 1.008, 22.99}));
  r.VarNames[2] = "Na+";
  EXPECT_FALSE(MassesOfVariables(r).has_value());
}

TEST(SignificantText, OneRuleForEveryMagnitude) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.15409392585445766, "0.154094"},
      {-461.5902580090446, "-461.59"},
      {12.0, "12"},
      {0.8, "0.8"},
      {0.0000123456789, "0.0000123457"},
      {1234567.8, "1234568"},
      {0.0, "0"},
      {-0.0, "0"},
      {9.9999996, "10"},  // rounding carries into a new digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(SignificantText(c.value, 6), c.text) << c.value;
}

TEST(NamedLoadings, BothSignsGetNamed) {
  // Five strong positives and one weaker lone negative.
  PcaResult r;
  r.NumVars = 7;
  r.Eigenvectors = {{}, {0, 0.9, 0.8, 0.7, 0.6, 0.5, -0.3, 0.0}};
  struct Case {
    int count;
    std::vector<int> named;
  } cases[] = {
      {0, {}},
      {1, {1}},                     // the single name goes to the larger extreme
      {2, {1, 6}},                  // the negative is named although five positives are larger
      {4, {1, 2, 3, 6}},            // one negative exists: its other places go to positives
      {10, {1, 2, 3, 4, 5, 6, 7}},  // at most every variable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamedLoadings(r, 1, c.count), c.named) << c.count;
  }
  // With the negative extreme larger, it takes the odd place.
  r.Eigenvectors[1] = {0, 0.5, -0.9, 0.4, -0.2, 0.1, 0.3, 0.0};
  EXPECT_EQ(NamedLoadings(r, 1, 3), (std::vector<int>{2, 1, 4}));
}

}  // namespace vantor
