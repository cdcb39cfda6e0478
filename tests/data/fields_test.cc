/*
 * Pins down how a line of a data file is cut into fields and how one field becomes a double. The
 * table-driven tests compare exactly, with no tolerance. Splitting is checked through both the
 * string and the string_view output, and conversion runs each field twice, once per decimal
 * separator. A field that is no number must come back as MissingValue, an ordinary finite double,
 * so plain equality can test for it.
 */
#include "data/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/dataset.h"

namespace vantor {

namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> fields;
};

// A TAB ends a field rather than standing between two, and text after the last TAB counts only if
// there is some: "" gives no field, "\t" gives one empty field, "\ta" gives an empty one and "a".
TEST(SplitFields, FollowsTheTokenSplitterRule) {
  const SplitCase cases[] = {
      {"", {}},
      {"\t", {""}},
      {"a", {"a"}},
      {"a\tb", {"a", "b"}},
      {"a\t\tb", {"a", "", "b"}},
      {"\ta", {"", "a"}},
      {"a\t", {"a"}},        // one trailing TAB: no field after it
      {"a\t\t", {"a", ""}},  // two: one empty last field
      {"a\t\t\t", {"a", "", ""}},
      {"\t\t", {"", ""}},
      {" a b \t c ", {" a b ", " c "}},  // blanks are kept
      {"a\rb\t\r", {"a\rb", "\r"}},
  };
  for (const SplitCase& c : cases) {
    // The vector starts filled so that appending instead of replacing would fail, even for the
    // empty line, where no field may remain.
    std::vector<std::string> fields = {"left over"};
    SplitFields(c.line, '\t', fields);
    EXPECT_EQ(fields, c.fields) << "line \"" << c.line << "\"";

    std::vector<std::string_view> views;
    SplitFields(c.line, '\t', views);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.fields);
  }
}

struct ConversionCase {
  std::string field;
  double withPoint;  // separator "."
  double withComma;  // separator ","
};

constexpr double M = MissingValue;

// The separator not chosen is just a wrong character: "1,5" is 1.5 with ',' but missing with '.',
// while "12" reads the same with both.
TEST(FieldToReal, AcceptsExactlyTheNumberForms) {
  const ConversionCase cases[] = {
      {"0", 0.0, 0.0},
      {"12", 12.0, 12.0},
      {"1.5", 1.5, M},
      {"1,5", M, 1.5},
      {"-1.25", -1.25, M},
      {"+2.5", 2.5, M},
      {"  7.5  ", 7.5, M},  // spaces around the number
      {"1e3", 1000.0, 1000.0},
      {"1E+3", 1000.0, 1000.0},
      {"2.5e-2", 0.025, M},
      {"2,5e-2", M, 0.025},
      {"1.", 1.0, M},
      {"1,", M, 1.0},
      {".5", 0.5, M},
      {",5", M, 0.5},
      {"+.5e3", 500.0, M},
      {"-0", -0.0, -0.0},
      {"007", 7.0, 7.0},
      {"", M, M},
      {"   ", M, M},
      {".", M, M},
      {",", M, M},
      {"abc", M, M},
      {"1e", M, M},
      {"1e+", M, M},
      {"e5", M, M},
      {"--1", M, M},
      {"+-1", M, M},
      {"1.2.3", M, M},
      {"1,2,3", M, M},
      {"1,000.5", M, M},  // a thousands separator
      {"1.000,5", M, M},
      {" 1 2 ", M, M},
      {"\t1", M, M},  // only spaces are passed over
      {"1\r", M, M},
      {"nan", M, M},
      {"inf", M, M},
      {"-infinity", M, M},
      {"0x10", M, M},
      {"1e400", M, M},  // beyond the double range
      {"-1e400", M, M},
      {"1.7976931348623159e308", M, M},
      {"1.7976931348623157e308", 1.7976931348623157e308, M},
      {"1e-400", 0.0, 0.0},  // underflow gives 0
      {"-1e-400", -0.0, -0.0},
      {"4.9e-324", 4.9e-324, M},  // the smallest denormal
      {"0e999999999999", 0.0, 0.0},
      {"0.000000000000000000000000000001e330", 1e300, M},
      {"12345678901234567890123", 12345678901234567890123.0, 12345678901234567890123.0},
  };
  for (const ConversionCase& c : cases) {
    double point = FieldToReal(c.field, '.');
    double comma = FieldToReal(c.field, ',');
    EXPECT_EQ(point, c.withPoint) << "\"" << c.field << "\" with '.'";
    EXPECT_EQ(comma, c.withComma) << "\"" << c.field << "\" with ','";
    // -0.0 == 0.0 holds, so only the sign bit shows that "-0" and the underflowing "-1e-400" keep
    // their minus.
    EXPECT_EQ(std::signbit(point), std::signbit(c.withPoint)) << c.field;
    EXPECT_EQ(std::signbit(comma), std::signbit(c.withComma)) << c.field;
  }
}

TEST(FieldToReal, MissingValueIsTheDoubleNearestToNinePointNineTimesTenToTheMinusNine) {
  // A field that literally holds 9.9E-9 therefore cannot be told from a missing one by its value.
  EXPECT_EQ(MissingValue, FieldToReal("9.9E-9", '.'));
  EXPECT_NE(MissingValue, 1E-8);
  EXPECT_GT(MissingValue, 0.0);
}

}  // namespace

}  // namespace vantor
