#include "ui/plots/plot_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "sample_result.h"
#include "ui/plots/descriptor_groups.h"

namespace vantor {

TEST(PlotNumbers, PercentAndCumulative) {
  const PcaResult r = SampleResult();
  const TVector percent = PercentOfVariance(r);
  const TVector cumulative = CumulativePercent(percent, r.NumVars);
  EXPECT_EQ(percent, (TVector{0, 50, 25, 25}));
  EXPECT_EQ(cumulative, (TVector{0, 50, 75, 100}));
}

TEST(PlotNumbers, FactorAxisTitleRoundsToOneDecimal) {
  PcaResult r = SampleResult();
  struct Case {
    double eigenvalue;
    const char* title;
  } cases[] = {
      {1.5, "F1 (50.0 %)"}, {1.296, "F1 (43.2 %)"}, {0.0015, "F1 (0.1 %)"}, {3.0, "F1 (100.0 %)"}};
  for (const Case& c : cases) {
    // Only F1's eigenvalue changes while TotalVariance stays 3, and the titles expect shares of
    // that 3: 1.296 / 3 gives 43.2 %, and 0.0015 / 3 is 0.05 %, shown as 0.1 %.
    r.Eigenvalues[1] = c.eigenvalue;
    EXPECT_EQ(FactorAxisTitle(r, 1), QString::fromLatin1(c.title));
  }
  EXPECT_EQ(FactorAxisTitle(SampleResult(), 3), QStringLiteral("F3 (25.0 %)"));
}

// Both shares on two lines of plain text: a figure writes the title as it
// stands, so markup or an escaped name would show.
TEST(PlotNumbers, FactorAxisTitleGivesBothSharesOnTwoPlainLines) {
  PcaResult r = SampleResult();
  r.NormaliseSD = false;
  r.FactorNames[1] = "F<1>&";
  const QString title = FactorAxisTitle(r, 1);
  EXPECT_EQ(title, QStringLiteral("F<1>& (50.0 % of the correlation,\n%1 % of the score variance)")
                       .arg(PercentOfScoreVariance(r)[1], 0, 'f', 1));
  EXPECT_EQ(title.count(QLatin1Char('\n')), 1);
}

TEST(PlotNumbers, LargestLoadingsByMagnitudeTiesInFileOrder) {
  PcaResult r = SampleResult();
  EXPECT_EQ(LargestLoadings(r, 2, 10), (std::vector<int>{2, 1, 3}));  // -0.8, 0.6, 0
  EXPECT_EQ(LargestLoadings(r, 1, 1), (std::vector<int>{1}));
  EXPECT_TRUE(LargestLoadings(r, 1, 0).empty());
  // All three loadings now have magnitude 0.5, so the limit of 2 must keep variables 1 and 2,
  // whatever their signs.
  r.Eigenvectors[1] = {0, 0.5, -0.5, 0.5};
  EXPECT_EQ(LargestLoadings(r, 1, 2), (std::vector<int>{1, 2}));
}

TEST(PlotNumbers, NumberTextReadsBackExactlyWithPoint) {
  for (double v : {0.1, -2.5e-7, 1.0 / 3.0, 12345678.9, -0.0, 1e300, 5e-324}) {
    const std::string text = NumberText(v);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    const double back = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(back, v) << text;
    // -0.0 == 0.0 holds, so the comparison above would not notice a lost minus sign.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
  }
  EXPECT_EQ(NumberText(0.5), "0.5");
  EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(DescriptorGroups, OneGroupPerDistinctValueInOrderOfAppearance) {
  const PcaResult r = SampleResult();
  auto names = [](const std::vector<SampleGroup>& groups) {
    QStringList list;
    for (const SampleGroup& g : groups)
      list << g.name;
    return list;
  };
  const auto byIon = GroupSamples(r, Descriptor::Ion);
  EXPECT_EQ(names(byIon), (QStringList{"+", "-"}));
  EXPECT_EQ(byIon[0].samples, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(byIon[1].samples, (std::vector<int>{3}));
  const auto byComment = GroupSamples(r, Descriptor::Comment);
  // Sample 4 has an empty comment and still gets a group, under a name of its own.
  EXPECT_EQ(names(byComment), (QStringList{"Ru-Pt", "Ru-Pd", "(empty)"}));
  EXPECT_EQ(byComment[0].samples, (std::vector<int>{1, 3}));
  EXPECT_EQ(GroupSamples(r, Descriptor::Sample).size(), 4u);
  const auto none = GroupSamples(r, Descriptor::None);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].samples, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(GroupSamples(PcaResult{}, Descriptor::Ion).empty());
}

}  // namespace vantor
