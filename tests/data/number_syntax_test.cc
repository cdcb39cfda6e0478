/*
 * Checks decimal text to double conversion against std::from_chars and at the limits of the double
 * range. Random numbers cover the ordinary range, where the results must match in each bit; those
 * the library reports as out of range are skipped there, and fixed cases cover the limits instead.
 * A last table checks the prefix form, which reads a number at the start of longer text and
 * reports where it stopped.
 */
#include "data/number_syntax.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace vantor {

namespace {

// The quick path (few digits, small exponent) and the full conversion must agree
// with the standard library bit for bit on every number of the form.
TEST(ConvertDecimalReal, AgreesWithTheStandardConversionBitForBit) {
  // The fixed seed makes each run test the same numbers, so a failure can be repeated.
  std::mt19937_64 random(42);
  int compared = 0;
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    if (random() % 3 == 0) text += random() % 2 ? "-" : "+";
    int digits = 1 + static_cast<int>(random() % 20);
    // With 3 digits this gives -1 to 3: 0 puts the point before the first digit, 3 after the last.
    // The loop never reaches the latter, so it is added afterwards.
    int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      // Leading zeros now and then, so the significant digits start later.
      text += static_cast<char>('0' + (random() % 4 == 0 ? 0 : random() % 10));
    }
    if (point == digits) text += '.';
    if (random() % 2) {
      text += random() % 2 ? 'e' : 'E';
      int range = random() % 4 == 0 ? 700 : 60;
      int exponent = static_cast<int>(random() % (2 * range + 1)) - range;
      if (exponent >= 0 && random() % 2) text += '+';
      text += std::to_string(exponent);
    }
    // std::from_chars accepts a leading minus but no plus.
    std::string library = text[0] == '+' ? text.substr(1) : text;
    double expected = 0.0;
    auto [end, error] = std::from_chars(library.data(), library.data() + library.size(), expected);
    double value = -1.0;
    RealConversion result = ConvertDecimalReal(text, '.', value);
    // Here the library leaves expected untouched, so there is nothing to compare with.
    if (error == std::errc::result_out_of_range) continue;  // the ends of the range: below
    ASSERT_EQ(error, std::errc()) << text;
    ASSERT_EQ(end, library.data() + library.size()) << text;
    ASSERT_EQ(result, RealConversion::kOk) << text;
    // Comparing bytes also tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
        << text << ": " << value << " != " << expected;
    ++compared;
  }
  // Keeps the skipped rounds from quietly emptying the test.
  EXPECT_GT(compared, 40000);
}

TEST(ConvertDecimalReal, TheEndsOfTheRange) {
  double value = 0.0;
  EXPECT_EQ(ConvertDecimalReal("1e309", '.', value), RealConversion::kOverflow);
  EXPECT_EQ(ConvertDecimalReal("0.0001e313", '.', value), RealConversion::kOverflow);
  EXPECT_EQ(ConvertDecimalReal("-17976931348623159e292", '.', value), RealConversion::kOverflow);
  // This is 1e-327, too small even for a denormal: underflow counts as success with 0, unlike
  // overflow.
  ASSERT_EQ(ConvertDecimalReal("1000e-330", '.', value), RealConversion::kOk);
  EXPECT_EQ(value, 0.0);
  ASSERT_EQ(ConvertDecimalReal("17976931348623157e292", '.', value), RealConversion::kOk);
  EXPECT_EQ(value, 1.7976931348623157e308);
  // Just below the smallest normal double, so the result must be a correctly rounded denormal.
  ASSERT_EQ(ConvertDecimalReal("2.2250738585072011e-308", '.', value), RealConversion::kOk);
  EXPECT_EQ(value, 2.2250738585072011e-308);
}

TEST(ConvertDecimalRealPrefix, StopsWhereTheNumberEnds) {
  struct Case {
    std::string text;
    RealConversion result;
    std::size_t stop;
  };
  const Case cases[] = {
      {"12\tx", RealConversion::kOk, 2},         {"1.5e3 ", RealConversion::kOk, 5},
      {"1e\t", RealConversion::kSyntax, 2},      {"1e+x", RealConversion::kSyntax, 3},
      {"\t", RealConversion::kSyntax, 0},        {"-.x", RealConversion::kSyntax, 2},
      {"1e999\t", RealConversion::kOverflow, 5}, {"7x", RealConversion::kOk, 1},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    const char* stop = nullptr;
    const char* begin = c.text.data();
    EXPECT_EQ(ConvertDecimalRealPrefix(begin, begin + c.text.size(), '.', value, stop), c.result)
        << c.text;
    // The stop must be set on failure too: "1e+x" stops at 3, where an exponent digit was needed,
    // and "1e999\t" at 5, past the whole number.
    EXPECT_EQ(static_cast<std::size_t>(stop - begin), c.stop) << c.text;
  }
}

}  // namespace

}  // namespace vantor
