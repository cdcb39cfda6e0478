#include "analysis/output/number_cell.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace vantor {

namespace {

// An independent reference: the full decimal expansion of the double, rounded by
// hand at the fourth decimal (or at the second significant digit from 1e36 on).
std::string ReferenceCell(double v) {
  if (std::isnan(v)) return "       Nan";
  if (std::isinf(v)) return v > 0 ? "      +Inf" : "      -Inf";
  bool negative = std::signbit(v);
  double a = std::fabs(v);
  static char buf[1500];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 1100);
  std::string exact(buf, res.ptr);
  std::size_t point = exact.find('.');
  std::string whole = exact.substr(0, point);
  std::string frac = exact.substr(point + 1);
  if (a >= 1e36) {
    std::string digits = whole;
    int exponent = static_cast<int>(digits.size()) - 1;
    int lead = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (digits[2] >= '5') ++lead;
    if (lead == 100) lead = 10, ++exponent;
    char text[32];
    std::snprintf(text, sizeof text, "%c%d.%dE+%04d", negative ? '-' : ' ', lead / 10, lead % 10,
                  exponent);
    return text;
  }
  std::string kept = whole + frac.substr(0, 4);
  if (frac[4] >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9')
      kept[i--] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::string text = kept.substr(0, kept.size() - 4) + "." + kept.substr(kept.size() - 4);
  if (negative) text.insert(text.begin(), '-');
  if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
  return text;
}

TEST(NumberCell, ExamplesAndSpecialValues) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {2.5, "    2.5000"},
      {-0.00004, "   -0.0000"},
      {0.03125, "    0.0313"},
      {-0.03125, "   -0.0313"},
      {1234567.891, "1234567.8910"},
      {1e40, " 1.0E+0040"},
      {1.234e40, " 1.2E+0040"},
      {-1.234e40, "-1.2E+0040"},
      {9.96e40, " 1.0E+0041"},
      {1.25e36, " 1.2E+0036"},  // the double lies just below the half
      {std::numeric_limits<double>::max(), " 1.8E+0308"},
      {0.0, "    0.0000"},
      {-0.0, "   -0.0000"},
      {0.00005, "    0.0001"},  // the double lies above 0.00005
      {0.00015, "    0.0001"},  // the double lies below 0.00015
      {-1.0, "   -1.0000"},
      {99999.99995, "99999.9999"},  // the double lies below the half
      {99999.99996, "100000.0000"},
      {123456.7, "123456.7000"},
      {9007199254740993.0, "9007199254740992.0000"},
      {std::numeric_limits<double>::denorm_min(), "    0.0000"},
      {-std::numeric_limits<double>::denorm_min(), "   -0.0000"},
      {std::nan(""), "       Nan"},
      {-std::nan(""), "       Nan"},
      {std::numeric_limits<double>::infinity(), "      +Inf"},
      {-std::numeric_limits<double>::infinity(), "      -Inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberCell(c.value), c.text) << c.value;
    EXPECT_EQ(ReferenceCell(c.value), c.text) << "reference disagrees for " << c.value;
  }
}

TEST(NumberCell, ExactTiesRoundAwayFromZero) {
  // Values next to the half-way points of the fourth decimal, on both sides.
  for (int k = -2000; k <= 2000; ++k) {
    double v = (k + 0.5) / 10000.0;
    for (double w : {std::nextafter(v, -1.0), v, std::nextafter(v, 1.0)})
      EXPECT_EQ(NumberCell(w), ReferenceCell(w)) << w;
  }
  // Binary fractions whose remainder at the fourth decimal is exactly one half.
  for (double tie : {0.03125, 0.28125, 1.40625, 1023.96875, 4503599627370495.5}) {
    EXPECT_EQ(NumberCell(tie), ReferenceCell(tie)) << tie;
    EXPECT_EQ(NumberCell(-tie), ReferenceCell(-tie)) << -tie;
  }
  EXPECT_EQ(NumberCell(1023.96875), " 1023.9688");
  EXPECT_EQ(NumberCell(-0.28125), "   -0.2813");
}

TEST(NumberCell, AgreesWithExactReferenceOverAllMagnitudes) {
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<std::uint64_t> any;
  std::uniform_real_distribution<double> exponent(-20.0, 45.0);
  for (int i = 0; i < 40000; ++i) {
    // Half of the values from random bit patterns, half spread evenly over the
    // decimal magnitudes where the fixed form changes width.
    double v = (i % 2) ? std::bit_cast<double>(any(rng))
                       : std::pow(10.0, exponent(rng)) * ((any(rng) & 1) ? -1.0 : 1.0);
    ASSERT_EQ(NumberCell(v), ReferenceCell(v)) << std::hexfloat << v;
  }
}

TEST(NumberCell, AppendsWithoutDisturbingWhatStandsBefore) {
  std::string out = "x\t";
  AppendNumberCell(out, 1.5);
  AppendNumberCell(out, -2e37);
  EXPECT_EQ(out, "x\t    1.5000-2.0E+0037");
}

}  // namespace

}  // namespace vantor
