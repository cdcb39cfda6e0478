// What a name's bytes stand for: UTF-8 kept byte for byte, anything else read
// as Windows-1252, so that a Windows-1252 name and the UTF-8 copy of it give
// one text (the rule saved models match names by).
#include "data/text_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vantor {

namespace {

// U+0000..U+FFFF as UTF-8.
std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

TEST(BytesAsUtf8, Utf8KeptElseEachByteAsWindows1252) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"CH3+", "CH3+"},
      {"\xC2\xB5m \xC2\xB0"
       "C",
       "\xC2\xB5m \xC2\xB0"
       "C"},  // UTF-8, unchanged
      {"\xB5m \xB0"
       "C",
       "\xC2\xB5m \xC2\xB0"
       "C"},                                                         // ISO-8859-1 alike
      {"\x80\x8A\x9F\x81", "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\x81"},  // the 0x80..0x9F block
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                              // overlong: not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},              // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                      // beyond the BMP, kept
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesAsUtf8(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(IsValidUtf8(c.bytes), c.bytes == c.text) << c.bytes;
  }
  // Where Windows-1252 and ISO-8859-1 agree, each byte is the character of its number.
  for (int b = 0xA0; b <= 0xFF; ++b)
    EXPECT_EQ(BytesAsUtf8(std::string(1, static_cast<char>(b)) + "\xFF"),
              Utf8Of(static_cast<char32_t>(b)) + Utf8Of(0xFF))
        << b;
}

// Whatever the bytes, the text is UTF-8 and stays as it is: a name converted
// once (a UTF-8 copy of the file) matches the name converted here.
TEST(BytesAsUtf8, TheTextIsValidUtf8AndItsOwnText) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : bytes)
      c = static_cast<char>(byte(random) < 160 ? 0x41 + byte(random) % 26
                                               : 0x80 + byte(random) % 128);
    const std::string text = BytesAsUtf8(bytes);
    ASSERT_TRUE(IsValidUtf8(text)) << bytes;
    ASSERT_EQ(BytesAsUtf8(text), text) << bytes;
  }
}

}  // namespace

}  // namespace vantor
