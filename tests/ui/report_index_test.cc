#include "ui/report_index.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/file_errors.h"

namespace vantor {

namespace {

// A report of numbered lines, with the writer's section titles at known lines.
struct NumberedReport {
  std::vector<std::string> lines;
  std::string bytes;
  NumberedReport(int count, const std::string& lineEnd, bool lastEnded) {
    for (int i = 0; i < count; ++i) {
      std::string line = "line " + std::to_string(i) + "\tv" + std::string(i % 7, 'x');
      if (i == 700) line = "Eigenvalues of correlation matrix\t\t2.5\t0.5";
      if (i == 1300) line = "Method";
      lines.push_back(line);
      bytes += line;
      if (i + 1 < count || lastEnded) bytes += lineEnd;
    }
  }
  // Lines [first, first + count) as a page holds them.
  std::string Page(std::size_t first, std::size_t count, const std::string& lineEnd) const {
    std::string page;
    for (std::size_t i = first; i < first + count; ++i)
      page += lines[i] + (i + 1 < first + count ? lineEnd : "");
    return page;
  }
};

class ReportIndexTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = (dir.path() + "/r.out").toStdString();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(ReportIndexTest, AnyRunOfLinesReadsBackAsTheFileHasIt) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    for (const bool lastEnded : {true, false}) {
      SCOPED_TRACE(testing::Message() << lineEnd.size() << lastEnded);
      const NumberedReport report(2000, lineEnd, lastEnded);
      const ReportIndex index = IndexReport(Write(report.bytes));
      EXPECT_EQ(index.lines, 2000);
      ASSERT_EQ(index.sections.size(), 3u);
      EXPECT_EQ(index.sections[0].title, "Head");
      EXPECT_EQ(index.sections[1].title, "Eigenvalues");
      EXPECT_EQ(index.sections[1].line, 700);
      EXPECT_EQ(index.sections[2].title, "Method");
      EXPECT_EQ(index.sections[2].line, 1300);
      // Sparse: one start per stride of lines.
      EXPECT_LE(index.starts.size(), 2000 / kReportIndexStride + 2);
      struct Case {
        std::int64_t first, count, read;
      } cases[] = {{0, 10, 10},
                   {kReportIndexStride - 1, 2, 2},  // across an indexed start
                   {kReportIndexStride, 1, 1},      // on one
                   {1000, 600, 600},
                   {1990, 50, 10},  // past the end: up to it
                   {1999, 1, 1}};
      for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::int64_t read = -1;
        const std::string page = ReadReportLines(index, c.first, c.count, 1 << 20, read);
        EXPECT_EQ(read, c.read);
        std::string expected = report.Page(c.first, c.read, lineEnd);
        EXPECT_EQ(page, expected);
      }
      std::int64_t read = -1;
      EXPECT_EQ(ReadReportLines(index, 2000, 5, 1 << 20, read), "");
      EXPECT_EQ(read, 0);
    }
  }
}

TEST_F(ReportIndexTest, APageStopsAfterItsBytesAndCutsLongLinesAtACharacter) {
  // Three lines of two-byte characters, each far longer than a page keeps of a line.
  // One byte first, so the line's byte limit falls inside a character.
  std::string wide = "a";
  for (std::size_t i = 0; i < kReportPageLineBytes; ++i)
    wide += "\xC2\xB5";
  const std::string bytes = "head\n" + wide + "\n" + wide + "\nlast\n";
  const ReportIndex index = IndexReport(Write(bytes));
  EXPECT_EQ(index.lines, 4);
  std::int64_t read = 0;
  const std::string page = ReadReportLines(index, 1, 3, 1 << 20, read);
  EXPECT_EQ(read, 3);
  static_assert(kReportPageLineBytes % 2 == 0);
  const std::string cut = wide.substr(0, kReportPageLineBytes - 1);
  EXPECT_EQ(page, cut + "\n" + cut + "\nlast");
  // A byte budget of one line's worth gives that line alone.
  EXPECT_EQ(ReadReportLines(index, 1, 3, 10, read), cut);
  EXPECT_EQ(read, 1);
}

TEST_F(ReportIndexTest, AReportReplacedOrRemovedIsToldNotRead) {
  const NumberedReport report(600, "\r\n", true);
  const std::string path = Write(report.bytes);
  const ReportIndex index = IndexReport(path);
  std::int64_t read = 0;
  Write(NumberedReport(650, "\r\n", true).bytes);  // longer: another report
  EXPECT_THROW(ReadReportLines(index, 0, 10, 1 << 20, read), EReportChanged);
  std::remove(path.c_str());
  EXPECT_THROW(ReadReportLines(index, 0, 10, 1 << 20, read), EReportChanged);
  EXPECT_THROW(IndexReport(path), EFOpenError);
  EXPECT_THROW(IndexReport(dir.path().toStdString()), EFOpenError);
}

// The scan asks between blocks of the file, so a Cancel stops it within one
// block of a report of many; the head shown instead ends at a line end.
TEST_F(ReportIndexTest, TheScanStopsWhenAskedAndTheHeadEndsAtALineEnd) {
  const NumberedReport report(300000, "\r\n", true);
  ASSERT_GT(report.bytes.size(), std::size_t{3} << 20);
  const std::string path = Write(report.bytes);
  std::vector<double> asked;
  const Progress stopAtSecond{[&asked](ProgressStage stage, double done) {
    EXPECT_EQ(stage, ProgressStage::Reading);
    asked.push_back(done);
    return asked.size() < 2;
  }};
  EXPECT_THROW(IndexReport(path, stopAtSecond), ECancelled);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], 0.0);
  EXPECT_GT(asked[1], 0.0);
  EXPECT_LT(asked[1], 1.0);

  const std::string head = ReadReportHead(path, 1000);
  ASSERT_FALSE(head.empty());
  EXPECT_LE(head.size(), 1000u);
  EXPECT_EQ(head, report.bytes.substr(0, head.size()));
  EXPECT_EQ(head.back(), '\n');
  EXPECT_NE(report.bytes.substr(head.size(), 4), "\r\n");  // the next line starts there
  EXPECT_GT(head.size(), 1000u - 30);                      // no more than one line short
  EXPECT_EQ(ReadReportHead(Write("short\r\nlast"), 1000), "short\r\nlast");
}

}  // namespace

}  // namespace vantor
