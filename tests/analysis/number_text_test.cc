// The number texts written with std::to_chars against the printf forms they
// replaced, byte for byte, over doubles of every kind: random bit patterns
// (subnormals, NaNs of either sign and infinities among them), negative zero,
// the ends of the range, powers of ten and the halfway cases of rounding.
#include "analysis/compute/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vantor {

namespace {

std::string Printf(const char* format, int precision, double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// The shortest "%g" text that reads back, as it was found with printf and strtod.
std::string ShortestByPrintf(double value) {
  std::string text;
  for (int precision = 1; precision <= 17; ++precision) {
    text = Printf("%.*g", precision, value);
    if (std::strtod(text.c_str(), nullptr) == value) break;
  }
  return text;
}

std::vector<double> Values() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.5,
                                2.5,
                                -2.5,
                                0.125,
                                0.05,
                                0.01,
                                1e-5,
                                0.0001,
                                9.9999995,
                                99999.95,
                                999999.5,
                                1e15,
                                1e16,
                                1e17,
                                123456789012345678.0,
                                1e21,
                                1e22,
                                1e100,
                                1e300,
                                -1e-300,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                DBL_MIN / 2,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                DBL_EPSILON,
                                1.0 + DBL_EPSILON,
                                kInf,
                                -kInf,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                0.1 + 0.2,
                                1.0 / 3.0,
                                2.0 / 3.0,
                                244.3399057144017,
                                50.90414702383062};
  for (int e = -320; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, kInf));
    values.push_back(-5 * p);
  }
  // Halfway cases at a few decimals: x.xx5 and the like, exact in binary or not.
  for (int k = 0; k < 2000; ++k)
    values.push_back((2 * k + 1) / 2000.0);
  std::mt19937_64 rng(20270101);
  for (int k = 0; k < 20000; ++k)
    values.push_back(std::bit_cast<double>(rng()));  // every exponent, NaNs included
  std::uniform_real_distribution<double> everyday(-1e4, 1e4);
  for (int k = 0; k < 20000; ++k)
    values.push_back(everyday(rng));
  return values;
}

TEST(NumberText, TheBytesOfPrintfForEveryKindOfDouble) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  const std::vector<double> values = Values();
  for (double v : values) {
    SCOPED_TRACE(Printf("%.*a", 13, v));
    for (int precision : {1, 4, 6, 15, 17})
      ASSERT_EQ(GeneralText(v, precision), Printf("%.*g", precision, v))
          << "precision " << precision;
    for (int decimals : {0, 2, 4})
      ASSERT_EQ(FixedText(v, decimals), Printf("%.*f", decimals, v)) << "decimals " << decimals;
    ASSERT_EQ(ShortestText(v), ShortestByPrintf(v));
  }
}

}  // namespace

}  // namespace vantor
