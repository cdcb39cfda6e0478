#include "data/readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/classic_read_forms.h"
#include "data/dataset.h"
#include "data/fields.h"
#include "data/file_errors.h"
#include "numeric/errors.h"
#include "temp_files.h"
#include "tests/support/error_checks.h"

namespace vantor {

namespace {

// The descriptor headings of the tabbed format, ahead of the variable names.
const std::string kHeading =
    "Filename\tIon\tSample\tComment\tDate\tTime\tOperator\tSource\tPolarity\tPrimary\tReplicate"
    "\tScans\tNote";

// A tabbed data line: four descriptors, nine filler fields, then `values`.
std::string DataLine(const std::string& name, const std::vector<std::string>& values) {
  // The thirteen fields written here put value k in field 13 + k of the line. The fillers differ
  // from one another in part, so a test can tell which descriptor column a text came from, such as
  // "d" for field 5 and "n" for field 13.
  std::string line = name + "\t+\tS-" + name + "\tC " + name + "\td\tt\to\ts\tp\tb\t1\t1\tn";
  for (const std::string& v : values)
    line += "\t" + v;
  // No TAB or line end follows the last value. Callers add their own, since one or two trailing
  // TABs change how many fields the line has.
  return line;
}

// The end is put after the last line as well, so a test that needs an unterminated file has to cut
// it off or append an open line itself.
std::string Join(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines)
    text += line + end;
  return text;
}

// Starts from an empty data set, and an exception leaves before anything is returned. Tests of
// what a failed read keeps therefore call ReadDataFile on their own DataSet instead.
DataSet ReadFile(const std::string& path, char separator = '.') {
  DataSet data;
  data.DataPath = path;
  ReadDataFile(data, separator);
  return data;
}

// The data set a previous read left: something to be kept on a failure.
DataSet Previous() {
  // Every field that ExpectSameDataSet compares gets content here, so a reader that clears or
  // resizes one before failing is noticed. The sizes passed are counts: with 2 variables and 3
  // samples, Values[2][3] is the last element.
  DataSet data;
  data.DataPath = "earlier.dat";
  data.NumVars = 2;
  data.NumSamples = 3;
  SizeMatrix(data.Values, 2, 3);
  SizeStrVector(data.VarNames, 2);
  for (TStrVector* column : {&data.FileNames, &data.Ions, &data.Samples, &data.Comments}) {
    SizeStrVector(*column, 3);
    (*column)[2] = "kept";
  }
  data.VarNames[1] = "A";
  data.VarNames[2] = "B";
  data.DescriptorColumns.push_back({"Date", {"", "d1", "d2", "d3"}});
  data.Values[1][1] = 1.5;
  // Negative zero equals 0.0 under ==, so only the bytewise comparison in ExpectSameDataSet can
  // notice that it was replaced by a plain zero.
  data.Values[2][3] = -0.0;
  data.Values[2][2] = 9.9E-9;
  return data;
}

// Bit for bit, capacities included.
void ExpectSameDataSet(const DataSet& a, const DataSet& b) {
  // The size checks are ASSERTs because the loops below index b with a's sizes. A failing ASSERT
  // returns from this helper alone; the calling test goes on.
  EXPECT_EQ(a.DataPath, b.DataPath);
  EXPECT_EQ(a.NumSamples, b.NumSamples);
  EXPECT_EQ(a.NumVars, b.NumVars);
  ASSERT_EQ(a.Values.size(), b.Values.size());
  for (std::size_t k = 0; k < a.Values.size(); ++k) {
    ASSERT_EQ(a.Values[k].size(), b.Values[k].size());
    // The 8 is the size of a double. Comparing bytes tells -0.0 from 0.0 and would also accept
    // identical NaN patterns, both of which == gets the other way round.
    EXPECT_EQ(std::memcmp(a.Values[k].data(), b.Values[k].data(), a.Values[k].size() * 8), 0);
  }
  EXPECT_EQ(a.VarNames, b.VarNames);
  EXPECT_EQ(a.FileNames, b.FileNames);
  EXPECT_EQ(a.Ions, b.Ions);
  EXPECT_EQ(a.Samples, b.Samples);
  EXPECT_EQ(a.Comments, b.Comments);
  ASSERT_EQ(a.DescriptorColumns.size(), b.DescriptorColumns.size());
  for (std::size_t c = 0; c < a.DescriptorColumns.size(); ++c) {
    EXPECT_EQ(a.DescriptorColumns[c].Heading, b.DescriptorColumns[c].Heading);
    EXPECT_EQ(a.DescriptorColumns[c].Values, b.DescriptorColumns[c].Values);
  }
}

// The invariants every data set satisfies after a read that succeeded.
void ExpectInvariants(const DataSet& d) {
  // Container sizes may exceed the counts, because tabbed reads within the classic capacities keep
  // arrays of full capacity. The checks are therefore "at least count + 1", the extra one being
  // index 0. The signs are asserted first, since NumSamples + 1 is turned into an unsigned index
  // further down.
  ASSERT_GE(d.NumVars, 0);
  ASSERT_GE(d.NumSamples, 0);
  ASSERT_EQ(d.VarNames.size(), d.Values.size());
  ASSERT_LE(d.NumVars + 1, static_cast<int>(d.Values.size()));
  for (const TVector& row : d.Values)
    ASSERT_LE(d.NumSamples + 1, static_cast<int>(row.size()));
  for (const TStrVector* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments}) {
    ASSERT_LE(d.NumSamples + 1, static_cast<int>(column->size()));
    for (std::size_t j = d.NumSamples + 1; j < column->size(); ++j)
      EXPECT_EQ((*column)[j], "");
  }
  for (std::size_t k = 0; k < d.Values.size(); ++k) {
    for (std::size_t j = 0; j < d.Values[k].size(); ++j) {
      // Row 0, column 0 and the columns after the last sample must be zero in every row, including
      // rows of variables that have no name. Values within the counts are left to the individual
      // tests.
      if (k == 0 || j == 0 || static_cast<int>(j) > d.NumSamples) {
        EXPECT_EQ(d.Values[k][j], 0.0);
      }
    }
  }
}

// The action has to throw EStringListError with exactly this text. Any other exception type passes
// through and fails the test in the framework, so a wrong error kind is not mistaken for the
// expected one.
template <class Action>
void ExpectListError(Action action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no error, expected \"" << message << "\"";
  } catch (const EStringListError& error) {
    EXPECT_EQ(error.what(), message);
  }
}

TEST(ReadTabbed, ReadsNamesDescriptorsAndValuesWithEitherLineEnd) {
  TempFolder folder;
  std::vector<std::string> lines = {
      kHeading + "\tH\tNa\t K ",
      DataLine("r1", {"1.5", "2", " 3e2 "}),
      DataLine("r2", {"", "x", "1,5", "7", "8"}),  // more values than names
      DataLine("r3", {"4"}),
  };
  for (const char* end : {"\n", "\r\n"}) {
    for (bool lastEnds : {true, false}) {
      std::string text = Join(lines, end);
      // Removes exactly the last line end, one byte for LF and two for CR LF, so that the final
      // data line runs up to the end of the file. It must still count as the third sample.
      if (!lastEnds) text.resize(text.size() - std::strlen(end));
      DataSet d = ReadFile(folder.Write("tabbed.dat", text));
      SCOPED_TRACE(std::string(end == std::string("\n") ? "LF" : "CR LF") +
                   (lastEnds ? " ended" : " open"));
      ExpectInvariants(d);
      // The header names three variables, yet the count is the full capacity: within the classic
      // sizes the tabbed reader does not shrink NumVars to the names. This is why the unnamed
      // fifth variable can hold the 8 of line r2.
      EXPECT_EQ(d.NumVars, TabbedVarCapacity);
      EXPECT_EQ(d.NumSamples, 3);
      ASSERT_EQ(d.Values.size(), TabbedVarCapacity + 1u);
      ASSERT_EQ(d.Values[1].size(), TabbedSampleCapacity + 1u);
      ASSERT_EQ(d.FileNames.size(), TabbedSampleCapacity + 1u);
      EXPECT_EQ(d.VarNames[1], "H");
      EXPECT_EQ(d.VarNames[3], " K ");  // kept as it stands
      EXPECT_EQ(d.VarNames[4], "");
      EXPECT_EQ(d.FileNames[2], "r2");
      EXPECT_EQ(d.Ions[2], "+");
      EXPECT_EQ(d.Samples[3], "S-r3");
      EXPECT_EQ(d.Comments[1], "C r1");
      EXPECT_EQ(d.Values[1][1], 1.5);
      EXPECT_EQ(d.Values[2][1], 2.0);
      EXPECT_EQ(d.Values[3][1], 300.0);
      EXPECT_EQ(d.Values[4][1], 0.0);  // beyond the line's fields
      // A field that is present but empty or unreadable becomes MissingValue, while a field the
      // line does not reach stays 0.0, as Values[4][1] shows. The two cases must not be merged.
      EXPECT_EQ(d.Values[1][2], MissingValue);
      EXPECT_EQ(d.Values[2][2], MissingValue);
      EXPECT_EQ(d.Values[3][2], MissingValue);  // the other separator
      EXPECT_EQ(d.Values[5][2], 8.0);           // a variable without a name
      EXPECT_EQ(d.Values[1][3], 4.0);
      for (int j = 1; j <= 3; ++j)
        EXPECT_EQ(d.SampleLines[j], j + 1);  // below the header
    }
  }
}

// Descriptor columns 5 to 13 are kept when the header names them, in file order,
// sized as the four; a line too short for one gives it an empty value, and a
// plain read that follows leaves none.
TEST(ReadTabbed, NamedDescriptorColumnsBeyondTheFourAreKept) {
  // The second header leaves fields 6 and 8 to 12 blank, so just Date, Operator and Note become
  // columns and their positions in DescriptorColumns no longer follow the field numbers. The third
  // header stops at field 5, and its data lines are still read.
  TempFolder folder;
  const struct {
    std::string header;
    std::vector<std::string> headings;
  } cases[] = {
      {kHeading + "\tH",
       {"Date", "Time", "Operator", "Source", "Polarity", "Primary", "Replicate", "Scans", "Note"}},
      {"Filename\tIon\tSample\tComment\tDate\t\tOperator\t\t\t\t\t\tNote\tH",
       {"Date", "Operator", "Note"}},
      {"Filename\tIon\tSample\tComment\tDate", {"Date"}},  // a header cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    DataSet d = ReadFile(folder.Write(
        "more.dat",
        Join({c.header, DataLine("r1", {"1"}), "r2\t-\ts\tc\t2024-05-06\t10:00"}, "\r\n")));
    ExpectInvariants(d);
    ASSERT_EQ(d.NumSamples, 2);
    ASSERT_EQ(d.DescriptorColumns.size(), c.headings.size());
    for (std::size_t k = 0; k < c.headings.size(); ++k) {
      const DescriptorColumn& column = d.DescriptorColumns[k];
      EXPECT_EQ(column.Heading, c.headings[k]);
      EXPECT_EQ(column.Values.size(), d.FileNames.size());
      EXPECT_EQ(column.Values[0], "");
      // Index 3 lies past the two samples. It exists because the column is sized like FileNames,
      // which has the full tabbed capacity.
      EXPECT_EQ(column.Values[3], "");
    }
    // Sample 1 has every field (DataLine's fillers), sample 2 only Date and the next.
    const DescriptorColumn& date = d.DescriptorColumns[0];
    EXPECT_EQ(date.Values[1], "d");
    EXPECT_EQ(date.Values[2], "2024-05-06");
    if (c.headings.size() > 1) {
      EXPECT_EQ(d.DescriptorColumns.back().Values[1], "n");
      EXPECT_EQ(d.DescriptorColumns.back().Values[2], "");
    }
    if (c.headings.size() == 9) {
      // With all nine headings present, column 1 is Time, field 6, the last field that the short
      // second line has.
      EXPECT_EQ(d.DescriptorColumns[1].Values[2], "10:00");
    }

    // Reads into the same DataSet, so columns left over from the tabbed read would still be there
    // if the plain read did not clear them.
    d.DataPath = folder.Write("plain.txt", "T\n1\nA\n1\n5\n");
    ReadDataFile(d, '.');
    EXPECT_TRUE(d.DescriptorColumns.empty());
  }
}

TEST(ReadTabbed, TheRegionalSeparatorDecidesTheValueFields) {
  TempFolder folder;
  // Each of the two fields is readable under one separator and missing under the other, so a
  // reader that ignored its argument or accepted both marks would fail one half of the test.
  std::string path = folder.Write(
      "comma.dat", Join({kHeading + "\tA\tB", DataLine("r", {"1,25", "1.25"})}, "\r\n"));
  DataSet comma = ReadFile(path, ',');
  EXPECT_EQ(comma.Values[1][1], 1.25);
  EXPECT_EQ(comma.Values[2][1], MissingValue);
  DataSet point = ReadFile(path, '.');
  EXPECT_EQ(point.Values[1][1], MissingValue);
  EXPECT_EQ(point.Values[2][1], 1.25);
}

// FieldToReal serves as the reference, so this test fixes agreement between the table reader and
// the single field conversion, not the converted numbers themselves. If the reader takes a faster
// path for some forms, it has to give the same bits.
TEST(ReadTabbed, EveryValueFieldReadsAsFieldToRealGivesIt) {
  TempFolder folder;
  const std::vector<std::string> forms = {"1",
                                          "-2.5",
                                          "+.5e3",
                                          "5.",
                                          ".5",
                                          "1,5",
                                          "1.5.",
                                          " 7 ",
                                          "7 ",
                                          " 7",
                                          "",
                                          "x",
                                          "1e",
                                          "1e+",
                                          "e5",
                                          "--1",
                                          "1e999",
                                          "-1e-999",
                                          "1 2",
                                          "12a",
                                          "1e5x",
                                          "0x10",
                                          "nan",
                                          "inf",
                                          "1,000",
                                          "+",
                                          "-",
                                          ".",
                                          "00.10",
                                          "1\r",
                                          "123456789012345678901234567890",
                                          "0.1234567890123456789e-3",
                                          "4.9e-324",
                                          "1E22"};
  std::vector<std::string> values = forms;
  values.push_back("9");  // one TAB after the last field gives no further field
  for (char separator : {'.', ','}) {
    for (const char* ending : {"", "\t", "\t\t"}) {
      std::string line = DataLine("r", values) + ending;
      // The data line has no line end, so the trailing TABs under test are the very last bytes of
      // the file.
      DataSet d = ReadFile(folder.Write("forms.dat", kHeading + "\n" + line), separator);
      for (std::size_t k = 1; k <= forms.size(); ++k) {
        double expected = FieldToReal(forms[k - 1], separator);
        EXPECT_EQ(std::memcmp(&d.Values[k][1], &expected, sizeof expected), 0)
            << "\"" << forms[k - 1] << "\" with '" << separator << "'";
      }
      // There are 34 forms, so the 9 stands in variable 35 and variable 36 shows what the ending
      // added. With no TAB or one TAB the line has no such field and it stays 0.0; with two there
      // is an empty field, which reads as MissingValue.
      std::size_t last = forms.size() + 1;
      EXPECT_EQ(d.Values[last][1], 9.0);
      // Two TABs at the end give one empty field more.
      EXPECT_EQ(d.Values[last + 1][1], std::string(ending) == "\t\t" ? MissingValue : 0.0);
    }
  }
}

TEST(ReadTabbed, ShortHeadersAndShortLines) {
  TempFolder folder;
  // A header of exactly 13 fields names nothing, yet values are read; a line of 10
  // fields or of 3 fields and two TABs is a sample with zeros.
  std::string text = Join(
      {kHeading, DataLine("a", {"5", "6"}), "1\t2\t3\t4\t5\t6\t7\t8\t9\t10", "x\ty\tz\t\t"}, "\n");
  DataSet d = ReadFile(folder.Write("short.dat", text));
  ExpectInvariants(d);
  EXPECT_EQ(d.NumVars, 300);
  EXPECT_EQ(d.NumSamples, 3);
  EXPECT_EQ(d.VarNames[1], "");
  EXPECT_EQ(d.Values[2][1], 6.0);
  EXPECT_EQ(d.Values[1][2], 0.0);
  // "x", "y", "z" and two TABs make four fields: the first TAB after z opens an empty fourth field
  // and the last one adds nothing. That is just enough descriptors for the line to be accepted,
  // with an empty comment.
  EXPECT_EQ(d.Comments[3], "");
  EXPECT_EQ(d.Samples[3], "z");
}

TEST(ReadTabbed, ValueFieldsBeyondTheCapacityAreIgnored) {
  TempFolder folder;
  std::vector<std::string> values;
  for (int k = 1; k <= 400; ++k)
    values.push_back(std::to_string(k));
  DataSet d =
      ReadFile(folder.Write("wide.dat", Join({kHeading + "\tA", DataLine("r", values)}, "\n")));
  // The header has one name, so the classic limits hold and values 301 to 400 are dropped without
  // an error. It is the number of names, not of value fields, that makes a table exceed the
  // variable capacity.
  EXPECT_EQ(d.NumSamples, 1);
  EXPECT_EQ(d.Values[300][1], 300.0);
  EXPECT_EQ(d.Values.size(), 301u);
}

// Covers the inclusive edge of both limits at once. One name or one line more switches to arrays
// sized by the file, which BeyondTheClassicCapacitiesTheFileSetsTheSizes checks.
TEST(ReadTabbed, ExactlyTheCapacitiesAreAccepted) {
  TempFolder folder;
  std::string header = kHeading;
  for (int k = 1; k <= TabbedVarCapacity; ++k)
    header.append("\tv").append(std::to_string(k));
  std::vector<std::string> lines = {header};
  for (int j = 1; j <= TabbedSampleCapacity; ++j) {
    std::string name = "r";
    name += std::to_string(j);
    lines.push_back(DataLine(name, {std::to_string(j)}));
  }
  DataSet d = ReadFile(folder.Write("full.dat", Join(lines, "\r\n")));
  EXPECT_EQ(d.NumSamples, TabbedSampleCapacity);
  EXPECT_EQ(d.VarNames[300], "v300");
  EXPECT_EQ(d.Values[1][1000], 1000.0);
}

TEST(ReadTabbed, TheHeaderTestDecidesTheFormat) {
  TempFolder folder;
  struct Case {
    std::string header;
    bool tabbed;
  };
  const Case cases[] =
      {
          {"Filename\tIon", true}, {"Ion\tSample\tMyFile", true},
          {"ProFile", true},  // "File" anywhere, case-sensitive
          {"Profile", false},      {"filename\tion", false},
          {"FILE", false},         {"Fil e", false},
      };
  for (const Case& c : cases) {
    std::string path = folder.Write("h.dat", c.header + "\r\n1\r\nA\r\n1\r\n2.5\r\n");
    if (c.tabbed) {
      // The lines after the header are data lines with fewer than 4 fields.
      ExpectListError([&] { ReadFile(path); }, "List index out of bounds (1)");
    } else {
      DataSet d = ReadFile(path);
      EXPECT_EQ(d.NumVars, 1) << c.header;
      EXPECT_EQ(d.Values[1][1], 2.5) << c.header;
    }
  }
  // Lower case "filename" goes to the plain reader, which wants a count next.
  std::string path = folder.Write("l.dat", "filename\tion\tsample\r\nx\t+\ty\tz\r\n");
  ExpectInOutError([&] { ReadFile(path); }, kInvalidNumericInput,
                   "Invalid numeric input in \"" + path + "\" at line 2, column 1");
}

TEST(ReadTabbed, ALineOfFewerThanFourFieldsFails) {
  TempFolder folder;
  struct Case {
    std::string tail;
    std::string message;
  };
  // The number in the message is the count of fields found, which is the first index that is not
  // there: 0 for an empty line, 1 for a single blank, 3 for "a", "b", "c". The text before the
  // tail is unterminated, so each tail's first line end merely closes line s.
  const Case cases[] = {
      {"\r\n\r\n", "List index out of bounds (0)"},  // one further empty line
      {"\r\n \r\n", "List index out of bounds (1)"},
      {"\n \n", "List index out of bounds (1)"},
      {"\r\na\tb\tc", "List index out of bounds (3)"},
      {"\r\na\tb\tc\t", "List index out of bounds (3)"},  // a trailing TAB adds no field
  };
  for (const Case& c : cases) {
    std::string text = kHeading + "\tA\r\n" + DataLine("r", {"1"}) + "\r\n" + DataLine("s", {"2"});
    DataSet d = Previous();
    // The path is set before the copy is taken, because ExpectSameDataSet compares DataPath too.
    d.DataPath = folder.Write("bad.dat", text + c.tail);
    DataSet before = d;
    ExpectListError([&] { ReadDataFile(d, '.'); }, c.message);
    ExpectSameDataSet(d, before);  // nothing of the failed read is left behind
  }
}

// A table beyond the classic sizes of ReadTuning::twoThreadsFromBytes or more
// (set low here) is converted on several threads, each taking the lines of one
// stretch of the text. What it reads must be what one thread would: every sample in its place, the
// notes' first places the earliest in the file, and the first bad line in the file the one
// reported.
TEST(ReadTabbed, ALargeTableReadOnSeveralThreadsKeepsEveryLineInItsPlace) {
  TempFolder folder;
  constexpr int kSamples = 2400, kVars = 12;  // about 330 kB of text
  auto value = [](int j, int k) { return std::to_string(j * 1000 + k) + ".25"; };
  std::vector<std::string> lines;
  std::string header = kHeading;
  for (int k = 1; k <= kVars; ++k)
    header += "\tv" + std::to_string(k);
  lines.push_back(header);
  for (int j = 1; j <= kSamples; ++j) {
    std::vector<std::string> values;
    for (int k = 1; k <= kVars; ++k)
      values.push_back(value(j, k));
    if (j == 2000) values[4] = "x";           // unreadable, in the later half
    if (j == 2100) values[7] = "y";           // another one after it
    if (j == 1900) values.resize(kVars - 1);  // short, in the later half
    lines.push_back(DataLine("r" + std::to_string(j), values));
  }
  const std::string text = Join(lines, "\r\n");
  ReadOptions options;
  options.tuning.twoThreadsFromBytes = 64 << 10;
  ASSERT_GT(text.size(), options.tuning.twoThreadsFromBytes);

  DataSet d;
  d.DataPath = folder.Write("large.dat", text);
  const ReadNotes notes = ReadDataFile(d, options);
  ExpectInvariants(d);
  ASSERT_EQ(d.NumSamples, kSamples);
  ASSERT_EQ(d.NumVars, kVars);
  int wrong = 0;
  for (int j = 1; j <= kSamples; ++j) {
    if (d.FileNames[j] != "r" + std::to_string(j) || d.SampleLines[j] != j + 1) ++wrong;
    for (int k = 1; k <= kVars; ++k) {
      double expected = std::stod(value(j, k));
      if ((j == 2000 && k == 5) || (j == 2100 && k == 8)) expected = MissingValue;
      if (j == 1900 && k == kVars) expected = 0.0;
      if (d.Values[k][j] != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(notes.unreadableValues, 2);
  EXPECT_EQ(notes.firstUnreadableLine, 2001);
  EXPECT_EQ(notes.firstUnreadableColumn, LeadingColumns + 5);
  EXPECT_EQ(notes.paddedLines, 1);
  EXPECT_EQ(notes.firstPaddedLine, 1901);

  // Bad lines: one in the later half alone, then one in each half.
  struct Case {
    std::vector<int> badLines;  // samples replaced by a line of fewer than four fields
    std::string message;
  };
  const Case cases[] = {
      {{2300}, "List index out of bounds (2)"},
      {{300, 2300}, "List index out of bounds (3)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> broken = lines;
    for (int j : c.badLines)
      broken[static_cast<std::size_t>(j)] = j < 1000 ? "a\tb\tc" : "a\tb";
    DataSet kept = Previous();
    kept.DataPath = folder.Write("broken.dat", Join(broken, "\r\n"));
    const DataSet before = kept;
    ExpectListError([&] { ReadDataFile(kept, options); }, c.message);
    ExpectSameDataSet(kept, before);
  }
}

// These files were once refused ("Too many variables", "Too many data lines");
// beyond the classic capacities a file is read into arrays of its own size.
TEST(ReadTabbed, BeyondTheClassicCapacitiesTheFileSetsTheSizes) {
  TempFolder folder;
  std::string header = kHeading;
  for (int k = 1; k <= TabbedVarCapacity + 1; ++k) {
    header.append("\tv").append(std::to_string(k));
  }
  std::string wide = folder.Write("wide.dat", header + "\n" + DataLine("r", {"1", "2"}) + "\n");

  std::vector<std::string> lines = {kHeading + "\tA"};
  // The second value has no heading. Within the classic sizes it would land in variable 2; in this
  // larger file it is dropped.
  for (int j = 1; j <= TabbedSampleCapacity + 1; ++j)
    lines.push_back(DataLine("r" + std::to_string(j), {std::to_string(j), "9"}));
  std::string tall = folder.Write("tall.dat", Join(lines, "\n"));

  // Exceeding one limit changes both dimensions. The wide file has a single sample and gets
  // columns for just that one, and the tall file has NumVars 1 where a shorter table with the same
  // header would report the full capacity.
  struct Case {
    std::string path;
    int samples, variables;
    std::string lastName;
    double lastValue;  // of the first variable, last sample
  } cases[] = {{wide, 1, TabbedVarCapacity + 1, "v301", 1.0},
               {tall, TabbedSampleCapacity + 1, 1, "A", TabbedSampleCapacity + 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DataSet d = Previous();
    d.DataPath = c.path;
    ReadDataFile(d, '.');
    ExpectInvariants(d);
    EXPECT_EQ(d.NumSamples, c.samples);
    EXPECT_EQ(d.NumVars, c.variables);
    ASSERT_EQ(d.Values.size(), static_cast<std::size_t>(c.variables) + 1);
    ASSERT_EQ(d.Values[1].size(), static_cast<std::size_t>(c.samples) + 1);
    ASSERT_EQ(d.FileNames.size(), static_cast<std::size_t>(c.samples) + 1);
    EXPECT_EQ(d.VarNames[c.variables], c.lastName);
    EXPECT_EQ(d.Values[1][c.samples], c.lastValue);
  }
  // Beyond the capacities only the named columns are variables: the tall file's
  // second value field has no name.
  DataSet d;
  d.DataPath = tall;
  ReadDataFile(d, '.');
  EXPECT_EQ(d.Values.size(), 2u);
}

TEST(ReadTabbed, TheTabbedReaderAloneLeavesANonTabbedFileToTheCaller) {
  TempFolder folder;
  DataSet d = Previous();
  DataSet before = d;
  // The header "T" does not contain "File", so the routine reports zero counts and returns without
  // an exception, leaving the arrays as they were. After such a call the old arrays no longer fit
  // the counts, so a caller has to go on to the plain reader or discard them.
  ReadTabbedFile(folder.Write("p.txt", "T\n1\nA\n1\n5\n"), d.Values, d.VarNames, d.NumSamples,
                 d.NumVars, d.FileNames, d.Ions, d.Samples, d.Comments, '.');
  EXPECT_EQ(d.NumVars, 0);
  EXPECT_EQ(d.NumSamples, 0);
  EXPECT_EQ(d.Values, before.Values);
  EXPECT_EQ(d.VarNames, before.VarNames);
  EXPECT_EQ(d.FileNames, before.FileNames);
}

TEST(ReadPlain, TheWorkedExample) {
  TempFolder folder;
  for (const char* end : {"\n", "\r\n"}) {
    DataSet d = Previous();  // descriptor entries of an earlier read must go
    d.DataPath =
        folder.Write("example.txt", Join({"T", "2", "A", "B", "3", "1 2", "3 4", "5 6"}, end));
    ReadDataFile(d, ',');  // the plain format ignores the regional separator
    ExpectInvariants(d);
    EXPECT_EQ(d.NumVars, 2);
    EXPECT_EQ(d.NumSamples, 3);
    EXPECT_EQ(d.VarNames, (TStrVector{"", "A", "B"}));
    // Each file line is one sample, while each matrix row is one variable: the line "3 4" is
    // sample 2 and goes to Values[1][2] and Values[2][2]. Unlike small tabbed tables, the arrays
    // have exactly count + 1 entries.
    EXPECT_EQ(d.Values, (TMatrix{{0, 0, 0, 0}, {0, 1, 3, 5}, {0, 2, 4, 6}}));
    for (const TStrVector* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments}) {
      // The plain format carries no descriptors, yet the columns are sized for the samples and
      // filled with empty strings, so code that indexes them by sample works for either format.
      EXPECT_EQ(*column, TStrVector(4));
    }
  }
}

TEST(ReadPlain, LayoutVariations) {
  TempFolder folder;
  struct Case {
    std::string text;
    int numVars;
    int numSamples;
    TStrVector names;
    TMatrix values;
    TIntVector lines;  // where each sample's first value stands
  };
  const Case cases[] = {
      // values of one sample over several lines; numbers after the last skipped;
      // empty lines before the counts and between samples passed over
      {"T\n\n  2 rest\n A \nB\n\n\n3\n1\n2 99\n\n3 4\n5\t6 7 8\n",
       2,
       3,
       {"", " A ", "B"},
       {{0, 0, 0, 0}, {0, 1, 3, 5}, {0, 2, 4, 6}},
       {0, 9, 12, 13}},
      // an empty line among the names is an empty name, the one after the count too
      {"T\n2\n\nB\n1\n1.5 -2e1\n", 2, 1, {"", "", "B"}, {{0, 0}, {0, 1.5}, {0, -20}}, {0, 6}},
      // the file ends right after the names
      {"T\n2\nA\nB", 2, 0, {"", "A", "B"}, {{0}, {0}, {0}}, {0}},
      // the values stop early
      {"T\r\n2\r\nA\r\nB\r\n2\r\n1 2\r\n3",
       2,
       2,
       {"", "A", "B"},
       {{0, 0, 0}, {0, 1, 3}, {0, 2, 0}},
       {0, 6, 7}},
      // an empty file
      {"", 0, 0, {""}, {{0}}, {0}},
      // no variables, but samples
      {"T\n0\n2\n", 0, 2, {""}, {{0, 0, 0}}, {0, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataSet d = ReadFile(folder.Write("p.txt", c.text));
    ExpectInvariants(d);
    EXPECT_EQ(d.NumVars, c.numVars);
    EXPECT_EQ(d.NumSamples, c.numSamples);
    EXPECT_EQ(d.VarNames, c.names);
    EXPECT_EQ(d.Values, c.values);
    EXPECT_EQ(d.Comments.size(), c.numSamples + 1u);
    EXPECT_EQ(d.SampleLines, c.lines);
  }
}

TEST(ReadPlain, BadCountsAndValuesFailAndKeepThePreviousDataSet) {
  TempFolder folder;
  struct Case {
    std::string text;
    int code;
    std::string message;
  };
  // A number that does not read is named by the byte where its token starts.
  auto invalid = [](int line, int column) {
    return "Invalid numeric input in \"p.txt\" at line " + std::to_string(line) + ", column " +
           std::to_string(column);
  };
  const Case cases[] = {
      {"T\n2\nA\nB\n2\n1 2\n3,5 4\n", kInvalidNumericInput, invalid(7, 1)},
      {"T\r\n2\r\nA\r\nB\r\n2\r\n1 2\r\n3  \t x\r\n", kInvalidNumericInput, invalid(7, 6)},
      {"T\n2\nA\nB\n1\n1\n\n\n  -\n", kInvalidNumericInput, invalid(9, 3)},
      {"T\nx\n", kInvalidNumericInput, invalid(2, 1)},
      {"T\n1.0\nA\n", kInvalidNumericInput, invalid(2, 1)},
      {"T\n-1\nA\n1\n1\n", kInvalidNumericInput, invalid(2, 1)},
      {"T\n1\nA\n  -3\n1\n", kInvalidNumericInput, invalid(4, 3)},
      {"T\n4294967297\n", kInvalidNumericInput, invalid(2, 1)},
      {"T\n1000001\n", kDataTooLarge,
       "Too many variables: at most 1000000 variable names can be read"},
      {"T\n0\n1000001\n", kDataTooLarge, "Too many samples: at most 1000000 samples can be read"},
      {"T\n1000\n" + std::string(1000, '\n') + "100001\n", kDataTooLarge,
       "Too many values: at most 100000000 values can be read"},
      {"T\n2147483647\n", kDataTooLarge,
       "Too many variables: at most 1000000 variable names can be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataSet d = Previous();
    DataSet before = d;
    ExpectInOutError([&] { ReadDataText(d, c.text, "p.txt", ReadOptions{}); }, c.code, c.message);
    ExpectSameDataSet(d, before);
  }
  // A file names itself by its path.
  DataSet fromFile = Previous();
  fromFile.DataPath = folder.Write("p.txt", cases[0].text);
  ExpectInOutError([&] { ReadDataFile(fromFile, '.'); }, kInvalidNumericInput,
                   "Invalid numeric input in \"" + fromFile.DataPath + "\" at line 7, column 1");
  DataSet d = Previous();
  d.DataPath = folder.Write("p.txt", "T\n1\nA\n2\n1\n1e999\n");
  DataSet before = d;
  try {
    ReadDataFile(d, '.');
    ADD_FAILURE() << "1e999 converted";
  } catch (const EOverflow& error) {
    EXPECT_STREQ(error.what(), "Floating point overflow");
  }
  ExpectSameDataSet(d, before);
}

TEST(ReadDataFile, FileErrorsKeepThePreviousDataSet) {
  TempFolder folder;
  std::string file = folder.Write("f.txt", "T\n0\n0\n");
  struct Case {
    std::string path;
    int code;
    std::string message;
  };
  // A missing file in an existing folder is "not found", but a path whose folder is missing, or
  // leads through a regular file, is an invalid name. The last path is the folder itself, which
  // exists but cannot be read as a file.
  const Case cases[] = {
      {folder.Path("missing.dat"), kFileNotFound, "File not found"},
      {folder.Path("none/missing.dat"), kInvalidFilename, "Invalid filename"},
      {file + "/x.dat", kInvalidFilename, "Invalid filename"},
      {folder.Path(""), kFileAccessDenied, "File access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DataSet d = Previous();
    d.DataPath = c.path;
    DataSet before = d;
    ExpectInOutError([&] { ReadDataFile(d, '.'); }, c.code, c.message);
    ExpectSameDataSet(d, before);
    // The reader routines on their own keep the outputs too.
    ExpectInOutError(
        [&] {
          ReadPlainFile(c.path, d.Values, d.VarNames, d.NumSamples, d.NumVars, d.FileNames, d.Ions,
                        d.Samples, d.Comments, '.');
        },
        c.code, c.message);
    ExpectInOutError(
        [&] {
          ReadTabbedFile(c.path, d.Values, d.VarNames, d.NumSamples, d.NumVars, d.FileNames, d.Ions,
                         d.Samples, d.Comments, '.');
        },
        c.code, c.message);
    ExpectSameDataSet(d, before);
  }
}

TEST(ReadDataFile, TheSeparateArgumentsFormFillsTheSameFields) {
  TempFolder folder;
  std::string path = folder.Write("p.txt", "T\n1\nA\n2\n1\n2\n");
  DataSet d = Previous();
  ReadDataFile(path, d.NumSamples, d.NumVars, d.VarNames, d.Values, d.FileNames, d.Ions, d.Samples,
               d.Comments, '.');
  // This form gets the path as a separate argument and has no access to the DataPath field, so the
  // earlier name stays. Callers that want it updated must set it themselves.
  EXPECT_EQ(d.DataPath, "earlier.dat");
  EXPECT_EQ(d.NumSamples, 2);
  EXPECT_EQ(d.Values, (TMatrix{{0, 0, 0}, {0, 1, 2}}));
  DataSet p = Previous();
  ReadPlainFile(path, p.Values, p.VarNames, p.NumSamples, p.NumVars, p.FileNames, p.Ions, p.Samples,
                p.Comments, '.');
  EXPECT_EQ(p.Values, d.Values);
  EXPECT_EQ(p.VarNames, d.VarNames);
}

TEST(ReadDataFile, TheRealSpectraGiveTheSameNumbersInBothFormats) {
  DataSet tabbed = ReadFile(FixturePath("tofsims_rupt_rupd.dat"), '.');
  // The comma is passed on purpose to a file with decimal points: the plain reader ignores the
  // separator, so the numbers must still match the tabbed read.
  DataSet plain = ReadFile(FixturePath("tofsims_rupt_rupd.txt"), ',');
  ExpectInvariants(tabbed);
  ExpectInvariants(plain);
  ASSERT_EQ(tabbed.NumSamples, 40);
  ASSERT_EQ(plain.NumSamples, 40);
  // Only the plain count is 13. The tabbed read reports its capacity, so the comparison below runs
  // over the 13 names and not over tabbed.NumVars.
  ASSERT_EQ(plain.NumVars, 13);
  const TStrVector names = {"",    "H",    "K",  "Na",  "Cu", "Zn",   "Al",
                            "CH3", "C2H5", "Ru", "Ru2", "Pt", "RuPt", "Pd"};
  EXPECT_EQ(plain.VarNames, names);
  for (int k = 1; k <= 13; ++k) {
    EXPECT_EQ(tabbed.VarNames[k], names[k]);
    for (int j = 1; j <= 40; ++j)
      EXPECT_EQ(tabbed.Values[k][j], plain.Values[k][j]) << k << " " << j;
  }
  // Comparing the two reads would not notice an error common to both, so a few texts and numbers
  // are checked against literals, including the first variable of the first sample and the last
  // variable of the last one.
  EXPECT_EQ(tabbed.FileNames[1], "RuPt_Bi5_r5_P.ita");
  EXPECT_EQ(tabbed.Comments[40], "Ru-Pd");
  EXPECT_EQ(tabbed.Values[1][1], 4140.0);
  EXPECT_EQ(tabbed.Values[9][1], 11820.236);  // Ru
  EXPECT_EQ(tabbed.Values[10][1], 631.0);
  EXPECT_EQ(tabbed.Values[13][40], 6578.412);
}

}  // namespace

}  // namespace vantor
