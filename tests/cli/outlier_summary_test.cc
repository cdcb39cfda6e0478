// The T² and Q lines of the summaries, on tables made by hand.
#include "cli/outlier_summary.h"
#include "cli/name_list.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantor {

namespace {

// Sample 1 is within every limit, sample 2 is over both T² limits (12.25 > 9.75) and sample 3 over
// both Q limits (7.5 > 4). The flags are set by hand, so a test that changes a value must change
// its flag too.
OutlierTable ThreeSamples() {
  OutlierTable t;
  t.t2 = Eigen::Vector3d(1.5, 12.25, 3);
  t.q = Eigen::Vector3d(0.5, 0.25, 7.5);
  t.limits.t2At95 = 6;
  t.limits.t2At99 = 9.75;
  t.limits.qAt95 = 2;
  t.limits.qAt99 = 4;
  t.flags = {{false, false, false, false}, {true, true, false, false}, {false, false, true, true}};
  return t;
}

}  // namespace

TEST(OutlierSummary, SamplesBeyondTheLimitsByNameWithTheirValues) {
  // Names are counted from 1, so entry 0 is filler. Sample 2's escape byte must come out as
  // visible text, and sample 3's empty name falls back to its number.
  const TStrVector names = {"", "a.ita", "b\x1b[31m.ita", ""};
  EXPECT_EQ(BeyondLine(names, ThreeSamples()),
            "Beyond the 99 % limits: b\\x1b[31m.ita (T\xC2\xB2 12.25 > 9.75), sample 3 (Q 7.5 > "
            "4)\n");
  OutlierTable both = ThreeSamples();
  both.q(1) = 5.25;
  both.flags[1].qAbove99 = true;
  EXPECT_EQ(BeyondLine(names, both),
            "Beyond the 99 % limits: b\\x1b[31m.ita (T\xC2\xB2 12.25 > 9.75, Q 5.25 > 4), "
            "sample 3 (Q 7.5 > 4)\n");
  OutlierTable none = ThreeSamples();
  // The values still exceed the limits, yet "none" is expected: the line goes by the flags alone.
  none.flags.assign(3, SampleFlags{});
  EXPECT_EQ(BeyondLine(names, none), "Beyond the 99 % limits: none\n");
}

// A run that keeps the first samples beyond the limits and counts the rest
// prints the line of the whole table.
TEST(OutlierSummary, SamplesCountedBeyondTheTableAsTheWholeTable) {
  const auto beyond = [](int samples) {
    OutlierTable t = ThreeSamples();
    t.t2 = Eigen::VectorXd::Constant(samples, 12.25);
    t.q = Eigen::VectorXd::Constant(samples, 0.5);
    t.flags.assign(static_cast<std::size_t>(samples), {true, true, false, false});
    return t;
  };
  TStrVector names(1);
  for (int j = 1; j <= 1020; ++j)
    names.push_back("s" + std::to_string(j) + ".ita");
  const std::string whole = BeyondLine(names, beyond(1020));
  EXPECT_EQ(BeyondLine(names, beyond(64), 1020 - 64), whole);
  EXPECT_EQ(BeyondLine(names, beyond(static_cast<int>(kListedNames)), 1020 - kListedNames), whole);
  EXPECT_NE(whole.find(GroupedCount(1020 - kListedNames) + " more"), std::string::npos) << whole;
}

TEST(OutlierSummary, ComponentsAndLimitsLines) {
  EXPECT_EQ(ComponentsLine({3, kKaiserRule}),
            "Components kept: 3 (eigenvalues above 1 (Kaiser's rule))\n");
  OutlierLimits limits = ThreeSamples().limits;
  EXPECT_EQ(LimitsLines("Limits (99 %)", limits), "Limits (99 %): T\xC2\xB2 9.75, Q 4\n");
  // NaN stands for a limit that could not be computed.
  limits.t2At99 = std::numeric_limits<double>::quiet_NaN();
  limits.notes = {"no degrees of freedom"};
  EXPECT_EQ(LimitsLines("Limits (99 %)", limits),
            "Limits (99 %): T\xC2\xB2 not defined, Q 4\nNote: no degrees of freedom\n");
}

}  // namespace vantor
