#include "data/text_cursor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "data/file_errors.h"
#include "numeric/errors.h"
#include "temp_files.h"
#include "tests/support/error_checks.h"

namespace vantor {

namespace {

// After "three\rx" the skip takes "\r\n" and leaves "\nlast\r", so the next line is empty, not
// missing.
TEST(TextCursor, LinesEndAtLfOrCrLfAndALoneCrBelongsToTheLine) {
  TempFolder folder;
  TextCursor cursor(folder.Write("t", "one\r\ntwo\nthree\rx\r\n\nlast\r"));
  EXPECT_EQ(cursor.ReadRestOfLine(), "one");
  EXPECT_EQ(cursor.ReadRestOfLine(), "");  // still at the line end
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.ReadRestOfLine(), "two");
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.ReadRestOfLine(), "three\rx");
  cursor.SkipPastLineEnd();
  EXPECT_FALSE(cursor.AtEndOfText());  // a line end alone is not the end
  EXPECT_EQ(cursor.ReadRestOfLine(), "");
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.ReadRestOfLine(), "last\r");  // a CR without LF is no line end
  EXPECT_TRUE(cursor.AtEndOfText());
  // With no line end left, the skip changes nothing and raises no error.
  cursor.SkipPastLineEnd();
  EXPECT_TRUE(cursor.AtEndOfText());
  EXPECT_EQ(cursor.ReadRestOfLine(), "");
}

TEST(TextCursor, SkipPastLineEndPassesWhateverStandsBeforeIt) {
  TempFolder folder;
  TextCursor cursor(folder.Write("t", "12 rest of line\r\n34"));
  // The token read stops right behind the 2, which is why the blank is still there at the start of
  // the rest of the line.
  EXPECT_EQ(cursor.ReadIntegerToken(), 12);
  EXPECT_EQ(cursor.ReadRestOfLine(), " rest of line");
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.ReadIntegerToken(), 34);
  EXPECT_TRUE(cursor.AtEndOfText());
  // A 0 from here looks like a 0 in the file, so a reader has to ask AtEndOfText to tell them
  // apart.
  EXPECT_EQ(cursor.ReadIntegerToken(), 0);  // at the end: 0 without an error
  EXPECT_EQ(cursor.ReadRealToken(), 0.0);
}

TEST(TextCursor, TokensEndBeforeAnyCharacterOfCode32OrLess) {
  // Tabs, CR, LF, a vertical tab, a NUL and a unit separator all separate; a byte
  // above 127 does not.
  std::string text = " \t\r\n-7\x0b+8\r\n\n 1.5e2\x1f.25";
  text += std::string(1, '\0') + "5.\xa0 x";
  TextCursor cursor(text, "t");
  EXPECT_EQ(cursor.ReadIntegerToken(), -7);
  EXPECT_EQ(cursor.ReadIntegerToken(), 8);
  EXPECT_EQ(cursor.ReadRealToken(), 150.0);
  EXPECT_EQ(cursor.ReadRealToken(), 0.25);
  ExpectInOutError([&] { cursor.ReadRealToken(); }, kInvalidNumericInput,
                   "Invalid numeric input in \"t\" at line 4, column 12");
  EXPECT_EQ(cursor.ReadRestOfLine(), " x");  // the ending character stays unread
}

TEST(TextCursor, IntegerTokensAreDecimalAndFit32Bits) {
  struct Case {
    std::string token;
    bool valid;
    std::int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"+42", true, 42},
      {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"$1F", false, 0},
      {"0x1F", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1,5", false, 0},
      {"12a", false, 0},
  };
  for (const Case& c : cases) {
    const std::string text = "\n  " + c.token + "\n";
    TextCursor cursor(text, "t");
    if (c.valid) {
      EXPECT_EQ(cursor.ReadIntegerToken(), c.value) << c.token;
    } else {
      SCOPED_TRACE(c.token);
      ExpectInOutError([&] { cursor.ReadIntegerToken(); }, kInvalidNumericInput,
                       "Invalid numeric input in \"t\" at line 2, column 3");
    }
  }
}

TEST(TextCursor, RealTokensUseThePointAlwaysAndOverflowIsAnError) {
  TempFolder folder;
  struct Case {
    std::string token;
    double value;  // NaN: "Invalid numeric input"
  };
  const double bad = std::nan("");
  const Case cases[] = {
      {"1", 1.0},      {"-2.5", -2.5},  {"+.5", 0.5},    {"5.", 5.0},
      {"1E3", 1000.0}, {"1e-3", 0.001}, {"1e-400", 0.0}, {"1e-310", 1e-310},
      {"1,5", bad},    {".", bad},      {"e3", bad},     {"1e", bad},
      {"nan", bad},    {"inf", bad},    {"0x1p3", bad},  {"1.5.", bad},
  };
  for (const Case& c : cases) {
    TextCursor cursor(c.token, "t");
    if (std::isnan(c.value)) {
      SCOPED_TRACE(c.token);
      ExpectInOutError([&] { cursor.ReadRealToken(); }, kInvalidNumericInput,
                       "Invalid numeric input in \"t\" at line 1, column 1");
    } else {
      EXPECT_EQ(cursor.ReadRealToken(), c.value) << c.token;
    }
  }
  for (const char* huge : {"1e309", "-1e309", "1.8e308", "123456789e999999999999"}) {
    TextCursor cursor(folder.Write("t", huge));
    try {
      cursor.ReadRealToken();
      ADD_FAILURE() << huge << " converted";
    } catch (const EOverflow& error) {
      EXPECT_STREQ(error.what(), "Floating point overflow");
    }
  }
}

TEST(TextCursor, OpenFailuresCarryTheirCodes) {
  TempFolder folder;
  std::string file = folder.Write("file.txt", "x");
  // A missing file and a missing folder both give ENOENT on POSIX, yet they must come out as
  // different codes here.
  ExpectInOutError([&] { TextCursor c(folder.Path("missing.txt")); }, kFileNotFound,
                   "File not found");
  ExpectInOutError([&] { TextCursor c(folder.Path("no-folder/data.txt")); }, kInvalidFilename,
                   "Invalid filename");
  // A regular file used as a folder on the way.
  ExpectInOutError([&] { TextCursor c(file + "/data.txt"); }, kInvalidFilename, "Invalid filename");
  ExpectInOutError([&] { TextCursor c(folder.Path("")); }, kFileAccessDenied,
                   "File access denied");  // the folder itself
  // Longer than both usual Linux limits, 255 bytes for one name and 4096 for a path.
  ExpectInOutError([&] { TextCursor c(std::string(5000, 'n')); }, kInvalidFilename,
                   "Invalid filename");  // a name too long
}

TEST(TextCursor, AFileThatMayNotBeReadIsAccessDenied) {
  TempFolder folder;
  std::string path = folder.Write("secret.txt", "x");
  // Takes the read right from the owner too. Root is not held back by mode bits, so the result
  // depends on which user opens the file.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  // Others may pass through the folder, so it is the file that refuses.
  std::filesystem::permissions(folder.Path(""), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  ExpectAccessDenied([&] { TextCursor c(path); });
}

TEST(TextCursor, AnEmptyFileIsAtItsEndAtOnce) {
  TempFolder folder;
  TextCursor cursor(folder.Write("empty", ""));
  // The end is known before anything has been read.
  EXPECT_TRUE(cursor.AtEndOfText());
  EXPECT_EQ(cursor.ReadRestOfLine(), "");
  EXPECT_EQ(cursor.ReadIntegerToken(), 0);
}

}  // namespace

}  // namespace vantor
