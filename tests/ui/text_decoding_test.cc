// Decoding of names and reports, error box texts, and loading the report.
#include "ui/text_decoding.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "data/file_errors.h"
#include "numeric/errors.h"
#include "ui/messages.h"
#include "ui/report_loading.h"

namespace vantor {

namespace {

// Input that is not valid UTF-8 is read one character per byte: the cut-off "\xE2\x82" becomes the
// two characters U+00E2 and U+201A. Byte 0x81, which Windows-1252 leaves unassigned, comes out as
// U+0081.
TEST(DecodeBytes, Utf8WhenValidElseWindows1252) {
  struct Case {
    std::string bytes;
    const char* utf8Text;
  };
  // Some literals are split before a "C" because a hex escape takes in every hex digit that
  // follows; "\xB0C" would be read as one escape.
  const Case cases[] = {
      {"Na+", "Na+"},
      {"\xC2\xB5m \xC2\xB0"
       "C",
       "\xC2\xB5m \xC2\xB0"
       "C"},  // valid UTF-8
      {"\xB5m \xB0"
       "C",
       "\xC2\xB5m \xC2\xB0"
       "C"},                                                         // Windows-1252
      {"\x80\x8A\x9F\x81", "\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\x81"},  // the 0x80..0x9F block
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},                // a lone lead byte is not UTF-8
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},          // outside the BMP
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},              // cut short
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // beyond U+10FFFF
      {"", ""},
  };
  for (const auto& [bytes, utf8Text] : cases)
    EXPECT_EQ(DecodeBytes(bytes), QString::fromUtf8(utf8Text)) << bytes;
  // DecodeLines also turns each CR LF into a single LF and keeps the one that ends the text.
  EXPECT_EQ(DecodeLines("a\tb\r\nc\r\n"), "a\tb\nc\n");
  // The explicit length keeps the zero byte inside the string; built from the bare literal it
  // would end after "a".
  EXPECT_EQ(DecodeBytes(std::string("a\0b", 3)), QString::fromUtf8("a\0b", 3));
}

TEST(AsShown, FullStopWhenTheLastCharacterSortsAfterThePoint) {
  struct Case {
    const char* message;
    const char* shown;
  };
  // The point is 0x2E: '-' (0x2D) sorts before it and gets no stop, '/' (0x2F) sorts after it and
  // does. "\xB5" needs an unsigned comparison, since as a signed char it is negative and would
  // sort before the point. An empty message has no last character and stays empty.
  const Case cases[] = {
      {"File not found", "File not found."},
      {"List index out of bounds (3)", "List index out of bounds (3)"},  // ')' sorts before '.'
      {"I/O error 1", "I/O error 1."},
      {"Ends with a point.", "Ends with a point."},
      {"dash-", "dash-"},
      {"slash/", "slash/."},
      {"", ""},
      {"\xB5", "\xB5."},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(AsShown(message), shown) << message;
}

TEST(LoadReportBytes, KeepsTheBytesAndFailsWithTheOpenError) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/r.out").toStdString();
  // The lone 0xB5 is not valid UTF-8 and the lines end in CR LF, so any decoding or line-end
  // conversion during loading would show up as a difference.
  const std::string bytes = "Input data\r\n\xB5m\t 1.0000\r\n";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path, std::ios::binary) << bytes;
  EXPECT_EQ(LoadReportBytes(path), bytes);

  const std::string missing = (dir.path() + "/none.out").toStdString();
  try {
    LoadReportBytes(missing);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_STREQ(error.what(),
                 ("Cannot open file \"" + missing + "\". No such file or directory").c_str());
  }
  try {
    LoadReportBytes(dir.path().toStdString());  // a folder opens but does not read
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& error) {
    // A folder gets the system's own wording, not the "Not a regular file" given for pipes and
    // devices.
    EXPECT_STREQ(error.what(),
                 ("Cannot open file \"" + dir.path().toStdString() + "\". Is a directory").c_str());
  }
}

}  // namespace

}  // namespace vantor
