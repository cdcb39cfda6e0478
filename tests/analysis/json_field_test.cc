// The line of a field in a JSON text, as messages about model files name it:
// keys, array items, nested values, layouts no writer of ours makes, and
// fields the text does not hold.
#include "analysis/models/json_field.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {

namespace {

TEST(LineOfField, KeysItemsAndNestedValues) {
  const std::string text =
      "{\n"
      "  \"a\": 1,\n"
      "  \"b\":\n"
      "    [10,\n"
      "     11\n"
      "    ,\n"
      "     [\"x\",\r\n"
      "      {\"c\": 2.5e3}]],\n"
      "  \"d\": {\"e\": {}, \"f\": [true, null]}\n"
      "}\n";
  const JsonField b("b");
  const struct {
    JsonField field;
    int line;
  } cases[] = {
      {JsonField(), 1},        // the top-level object
      {JsonField("a"), 2},     // a member: its key
      {b, 3},                  // its value begins on the next line
      {b.Item(0), 4},          // a number followed by a comma
      {b.Item(1), 5},          // a number read one byte past, a newline
      {b.Item(2), 7},          // an array item: its bracket
      {b.Item(2).Item(0), 7},  // a text before CR LF
      {b.Item(2).Item(1).Key("c"), 8},
      {JsonField("d.e"), 9},
      {JsonField("d.f").Item(1), 9},
      {JsonField("z"), 0},           // not in the text
      {b.Item(3), 0},                // beyond the array
      {JsonField("a").Key("x"), 0},  // under a number
  };
  for (const auto& c : cases)
    EXPECT_EQ(LineOfField(text, c.field), c.line) << c.field.Text();
  // A text that breaks before the field holds no line for it; one that breaks after does.
  EXPECT_EQ(LineOfField("{\"a\": [1,,\n \"b\": 2}", JsonField("b")), 0);
  EXPECT_EQ(LineOfField("{\"a\":\n 1, \"b\": ]", JsonField("a")), 1);
}

TEST(JsonField, TextCountsItemsFromOne) {
  EXPECT_EQ(JsonField().Text(), "");
  EXPECT_EQ(JsonField("limits.model.t2").Key("95").Text(), "limits.model.t2.95");
  EXPECT_EQ(JsonField("eigenvectors").Item(1).Text(), "eigenvectors[2]");
  EXPECT_EQ(JsonField("dropped").Item(0).Key("name").Text(), "dropped[1].name");
  EXPECT_EQ(JsonField("dropped").Item(0).Key("name").Parent().Text(), "dropped[1]");
}

}  // namespace

}  // namespace vantor
