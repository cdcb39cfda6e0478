// Files of MappedFromBytes or more are mapped and given back page by page as
// they are read; what they read must not differ from a buffered read.
#include <gtest/gtest.h>

#include <string>

#include "data/readers.h"
#include "data/text_cursor.h"
#include "temp_files.h"

namespace vantor {
namespace {

// Value k of sample j: distinct everywhere, so a page read twice or skipped shows.
double ValueAt(int j, int k) {
  return j * 10000.0 + k + 0.25;
}

std::string Table(int samples, int variables, bool tabbed) {
  std::string text;
  if (tabbed) {
    text = "Filename\tIon\tSample\tComment\ta\tb\tc\td\te\tf\tg\th\ti";
    for (int k = 1; k <= variables; ++k)
      text += "\tv" + std::to_string(k);
  } else {
    text = "Plain\r\n" + std::to_string(variables);
    for (int k = 1; k <= variables; ++k)
      text += "\r\nv" + std::to_string(k);
    text += "\r\n" + std::to_string(samples);
  }
  text += "\r\n";
  char number[32];
  for (int j = 1; j <= samples; ++j) {
    if (tabbed) text += "s" + std::to_string(j) + "\t+\tx\ty\t\t\t\t\t\t\t\t\t";
    for (int k = 1; k <= variables; ++k) {
      std::snprintf(number, sizeof number, "%s%.2f", tabbed || k > 1 ? (tabbed ? "\t" : " ") : "",
                    ValueAt(j, k));
      text += number;
    }
    text += "\r\n";
  }
  return text;
}

TEST(MappedRead, ALargeFileReadsAsASmallOneWould) {
  TempFolder folder;
  const int samples = 2600, variables = 1200;  // about 36 MB of text
  for (bool tabbed : {true, false}) {
    SCOPED_TRACE(tabbed ? "tabbed" : "plain");
    const std::string text = Table(samples, variables, tabbed);
    ASSERT_GE(static_cast<std::int64_t>(text.size()), MappedFromBytes);
    DataSet d;
    d.DataPath = folder.Write("big.dat", text);
    ReadDataFile(d, ReadOptions{'.', 0});
    ASSERT_EQ(d.NumSamples, samples);
    ASSERT_EQ(d.NumVars, variables);
    int wrong = 0;
    for (int k = 1; k <= variables; ++k)
      for (int j = 1; j <= samples; ++j)
        wrong += d.Values[k][j] != ValueAt(j, k);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.VarNames[variables], "v" + std::to_string(variables));
  }
}

TEST(MappedRead, ReleasedPagesReadTheSameAgain) {
  TempFolder folder;
  const std::string text = Table(2600, 1200, true);
  TextCursor cursor(folder.Write("big.dat", text));
  ASSERT_EQ(cursor.Size(), text.size());
  const std::string_view all = cursor.Rest();
  cursor.Release(0, text.size());
  EXPECT_TRUE(all == text);  // the pages fault back in from the file
  cursor.Release(100, text.size() / 2);
  cursor.SkipPastLineEnd();
  EXPECT_EQ(cursor.Position(), text.find('\n') + 1);
  EXPECT_TRUE(cursor.Rest() == std::string_view(text).substr(text.find('\n') + 1));
}

}  // namespace
}  // namespace vantor
