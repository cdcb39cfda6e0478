// The edges of a read: variable names no table can hold, the read over text in
// memory, the largest file, and the hint the notes give when the other decimal
// separator would have read what did not read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/dataset.h"
#include "data/file_errors.h"
#include "data/readers.h"
#include "earlier_data.h"
#include "temp_files.h"
#include "tests/support/error_checks.h"

namespace vantor {
namespace {

const std::string kHeading =
    "Filename\tIon\tSample\tComment\tDate\tTime\tOperator\tSource\tPolarity\tPrimary\tReplicate"
    "\tScans\tNote";
const std::string kFillers = "\t+\ts\tc\t\t\t\t\t\t\t\t\t";

void ExpectKept(const DataSet& d) {
  EXPECT_EQ(d.NumVars, 1);
  EXPECT_EQ(d.NumSamples, 1);
  EXPECT_EQ(d.VarNames[1], "earlier");
  EXPECT_EQ(d.Values[1][1], 42);
}

// A name goes into every table as a heading or a row's first field: a TAB or a
// line break in it is refused at the line that holds it; any other byte stays.
TEST(ReadEdges, NamesHoldingATabOrALineBreakAreRefusedWhereTheyStand) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // empty: reads
  } cases[] = {
      {"plain, a TAB", "T\n3\nA\nB\tx\nC\n1\n1 2 3\n",
       "the name of variable 2 on line 4, \"B\\tx\", holds a TAB"},
      {"plain, a CR within the line", "T\r\n2\r\nA\rB\r\nC\r\n1\r\n1 2\r\n",
       "the name of variable 1 on line 3, \"A\\rB\", holds a CR"},
      {"plain, after blank lines", "T\n\n\n2\nA\n\t\n1\n1 2\n",
       "the name of variable 2 on line 6, \"\\t\", holds a TAB"},
      {"tabbed, a CR within a name", kHeading + "\tA\tB\rC\r\nf" + kFillers + "\t1\t2\r\n",
       "the name of variable 2 on line 1, \"B\\rC\", holds a CR"},
      {"tabbed, a CR ending the last name", kHeading + "\tA\tB\r\r\nf" + kFillers + "\t1\t2\r\n",
       "the name of variable 2 on line 1, \"B\\r\", holds a CR"},
      {"plain, CR LF ends the names", "T\r\n2\r\nA b\r\n\xc3\xa9\x01\r\n1\r\n1 2\r\n", ""},
      {"tabbed, CR LF ends the header", kHeading + "\tA\tB\r\nf" + kFillers + "\t1\t2\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSet d = Earlier();
    if (c.message.empty()) {
      ReadDataText(d, c.text, "names.dat", ReadOptions{});
      EXPECT_EQ(d.NumSamples, 1);
      continue;
    }
    try {
      ReadDataText(d, c.text, "names.dat", ReadOptions{});
      ADD_FAILURE() << "read";
    } catch (const EDataFormat& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot read \"names.dat\": " + c.message +
                                           "; a variable name may hold no TAB or line break");
    }
    ExpectKept(d);
  }
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The read over text in memory is the read of a file with those bytes.
TEST(ReadEdges, TextInMemoryReadsAsTheFileWithItsBytes) {
  for (const char* fixture : {"tofsims_rupt_rupd.dat", "tofsims_rupt_rupd.txt"}) {
    SCOPED_TRACE(fixture);
    DataSet fromFile, fromText;
    fromFile.DataPath = FixturePath(fixture);
    const ReadNotes fileNotes = ReadDataFile(fromFile, ReadOptions{});
    const std::string bytes = ReadWhole(fromFile.DataPath);
    const ReadNotes textNotes = ReadDataText(fromText, bytes, fixture, ReadOptions{});
    EXPECT_EQ(fromText.DataPath, "");
    EXPECT_EQ(fromText.NumSamples, fromFile.NumSamples);
    EXPECT_EQ(fromText.NumVars, fromFile.NumVars);
    EXPECT_TRUE(fromText.Values == fromFile.Values);
    EXPECT_TRUE(fromText.VarNames == fromFile.VarNames);
    EXPECT_TRUE(fromText.FileNames == fromFile.FileNames);
    EXPECT_TRUE(fromText.Comments == fromFile.Comments);
    EXPECT_TRUE(fromText.SampleLines == fromFile.SampleLines);
    EXPECT_EQ(fromText.DescriptorColumns.size(), fromFile.DescriptorColumns.size());
    EXPECT_EQ(textNotes.Describe(), fileNotes.Describe());
  }
}

TEST(ReadEdges, AFileBeyondTheLargestSizeIsRefusedBeforeItIsRead) {
  TempFolder folder;
  const std::string text = "T\n1\nA\n2\n1\n2\n";  // 12 bytes
  DataSet d = Earlier();
  d.DataPath = folder.Write("sized.txt", text);
  ReadOptions options;
  options.tuning.maxFileBytes = 11;
  ExpectInOutError([&] { ReadDataFile(d, options); }, kDataTooLarge,
                   "File too large: at most 11 bytes can be read");
  ExpectKept(d);
  options.tuning.maxFileBytes = 12;
  ReadDataFile(d, options);
  EXPECT_EQ(d.NumSamples, 2);
}

// A table written under the other regional setting: when every value that did
// not read reads with the other of "." and ",", the notes say so.
TEST(ReadEdges, TheNotesTellWhetherTheOtherSeparatorReadsEveryUnreadableValue) {
  struct Case {
    const char* what;
    std::string values;  // the value fields of one data line
    char separator;
    long long unreadable, readableWithOther;
    bool readsAll;
  } cases[] = {
      {"points read with a comma", "1.5\t2\t3.25", ',', 2, 2, true},
      {"commas read with a point", "1,5\t2\t3,25", '.', 2, 2, true},
      {"all read", "1,5\t2", ',', 0, 0, false},
      {"an empty field too", "1.5\t\t3.25", ',', 3, 2, false},
      {"a word too", "1.5\tx", ',', 2, 1, false},
      {"beyond the range either way", "1e999", ',', 1, 0, false},
      {"neither separator of the two", "1.5", ';', 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSet d;
    const std::string text = kHeading + "\tA\tB\tC\n" + "f" + kFillers + "\t" + c.values + "\n";
    ReadOptions options;
    options.decimalSeparator = c.separator;
    const ReadNotes notes = ReadDataText(d, text, "sep.dat", options);
    EXPECT_EQ(notes.unreadableValues, c.unreadable);
    EXPECT_EQ(notes.readableWithOther, c.readableWithOther);
    EXPECT_EQ(notes.OtherSeparatorReadsAll(), c.readsAll);
  }
}

}  // namespace
}  // namespace vantor
