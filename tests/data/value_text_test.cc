// Grid cell texts and the reading of the S.D. limit.
#include "data/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantor {

namespace {

// Above 10 the text is a whole number; 10 itself, smaller values and negatives of any size get two
// decimals, and zero is a bare "0". The unrounded value picks the pattern: 9.999 gives "10.00",
// while the next double after 10 gives "10". Exact halves go away from zero, 12.5 to "13" and
// 0.125 to "0.13". A minus sign goes when only zeros remain, as with -0.004.
TEST(ValueText, PatternsRoundingAndSign) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {10, "10.00"},
      {10.2, "10"},
      {12.5, "13"},
      {250.49, "250"},
      {2.5, "2.50"},
      {0.125, "0.13"},
      {0.005, "0.01"},
      {0.004, "0.00"},
      {-0.004, "0.00"},
      {-0.005, "-0.01"},
      {-3, "-3.00"},
      {-50, "-50.00"},
      {9.9E-9, "0.00"},
      {1.005, "1.00"},  // 1.00499999999999989... stays below the half
      {2.675, "2.67"},  // 2.67499999999999982... stays below the half
      {9.995, "9.99"},  // 9.99499999999999922...
      {9.999, "10.00"},
      {-9.999, "-10.00"},
      {10.5, "11"},
      {99.5, "100"},
      {-1234567.891, "-1234567.89"},
      {123456789012345678.0, "123456789012345680"},
      {std::nextafter(10.0, 11.0), "10"},
      {std::numeric_limits<double>::denorm_min(), "0.00"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(ValueText(value, '.'), text) << value;
}

TEST(ValueText, RegionalSeparatorAndGeneralForm) {
  // Just the decimal mark follows the separator; thousands are not grouped, as "1235" shows.
  EXPECT_EQ(ValueText(2.5, ','), "2,50");
  EXPECT_EQ(ValueText(-0.125, ','), "-0,13");
  EXPECT_EQ(ValueText(1234.5, ','), "1235");
  // Beyond the patterns: some general form with an exponent, never empty.
  EXPECT_EQ(ValueText(1.5e20, '.'), "1.5E+20");
  EXPECT_EQ(ValueText(-1.5e20, ','), "-1,5E+20");
  // Infinities and NaN come out as words, the sign kept for minus infinity.
  EXPECT_EQ(ValueText(std::numeric_limits<double>::infinity(), '.'), "INF");
  EXPECT_EQ(ValueText(-std::numeric_limits<double>::infinity(), '.'), "-INF");
  EXPECT_EQ(ValueText(std::nan(""), '.'), "NAN");
}

// Outer blanks are dropped but a tab is refused, and a mark other than the given separator makes
// the whole text invalid. Too small a number becomes 0, too large a one gives no value.
TEST(RegionalTextToReal, SyntaxAndRange) {
  struct Case {
    const char* text;
    char separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"0.01", '.', 0.01},
      {" 0.5 ", '.', 0.5},
      {"1e-3", '.', 0.001},
      {"+2E+2", '.', 200},
      {"-7", '.', -7},
      {".5", '.', 0.5},
      {"5.", '.', 5},
      {"0,01", ',', 0.01},
      {"1e-400", '.', 0.0},  // below the smallest subnormal
      {"", '.', std::nullopt},
      {"   ", '.', std::nullopt},
      {"abc", '.', std::nullopt},
      {"0,01", '.', std::nullopt},
      {"0.01", ',', std::nullopt},
      {"1,000.5", '.', std::nullopt},
      {"1.2.3", '.', std::nullopt},
      {".", '.', std::nullopt},
      {"1e", '.', std::nullopt},
      {"1e+", '.', std::nullopt},
      {"--1", '.', std::nullopt},
      {"1 2", '.', std::nullopt},
      {"\t1", '.', std::nullopt},
      {"0x10", '.', std::nullopt},
      {"inf", '.', std::nullopt},
      {"nan", '.', std::nullopt},
      {"1e999", '.', std::nullopt},
      {"-1e400", '.', std::nullopt},
  };
  // An empty optional never equals one holding 0.0, so a refused text can't pass for zero.
  for (const auto& [text, separator, value] : cases)
    EXPECT_EQ(RegionalTextToReal(text, separator), value) << '"' << text << "\" " << separator;
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived underflow.
  EXPECT_TRUE(std::signbit(*RegionalTextToReal("-1e-400", '.')));
  // The smallest subnormal, about 4.94e-324, is still read as itself and not flushed to 0.
  EXPECT_EQ(RegionalTextToReal("4.9e-324", '.'), std::numeric_limits<double>::denorm_min());
}

}  // namespace

}  // namespace vantor
