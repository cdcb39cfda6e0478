// The report view of a report larger than the window's paging threshold: paged
// from the file through the bar over RichEdit2, never held whole.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/run/commands.h"
#include "tests/ui/window_fixture.h"
#include "ui/report_pager.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

constexpr int kLines = 30000;
constexpr int kEigenvalues = 12345;
constexpr int kMethod = 23456;

std::vector<std::string> NumberedLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i)
    lines.push_back("line " + std::to_string(i) + "\t\xB5m\t" + std::to_string(i * 7));
  lines[0] = "Principal component analysis";
  lines[kEigenvalues] = "Eigenvalues of correlation matrix\t\t\t\t2.5\t0.5";
  lines[kMethod] = "Method";
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, int first, int count, const char* end) {
  std::string text;
  for (int i = first; i < first + count; ++i)
    text += lines[i] + (i + 1 < first + count ? end : "");
  return text;
}

class ReportPagesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    lines = NumberedLines();
    report = Joined(lines, 0, kLines, "\r\n") + "\r\n";  // about 600 KB
    // The Calculate of the window, whose report is then this large one.
    Calculation = [this](const DataSet& data, const CalculateRequest& request) {
      CalculateOutcome computed = RunCalculate(data, request);
      reportPath = computed.Result.ReportPath;
      WriteFile(reportPath, report);
      return computed;
    };
    form->ReportPagingThreshold = 64 << 10;
    ReadData(WriteFile("three.txt", "three\n3\nA\nB\nC\n3\n1 2 3\n2 5 1\n4 1 0\n"));
    Click(form->ButtonCalculate);
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
  }
  // What the view shows of lines [first, first + count).
  QString Shown(int first, int count) const {
    return DecodeLines(Joined(lines, first, count, "\r\n"));
  }
  ReportPager& pager() const { return *form->ReportPages; }

  std::vector<std::string> lines;
  std::string report;
  std::string reportPath;
};

TEST_F(ReportPagesTest, TheViewShowsTheHeadFirstAndHoldsOnlyAPage) {
  ASSERT_TRUE(pager().Paging());
  EXPECT_FALSE(pager().isHidden());
  EXPECT_EQ(form->RichEdit2->toPlainText(), Shown(0, kReportPageLines));
  EXPECT_EQ(pager().Lines->text(), QString::fromUtf8("Lines 1\u20132000 of 30000"));
  EXPECT_FALSE(pager().Previous->isEnabled());
  EXPECT_TRUE(pager().Next->isEnabled());
  // The document is the page, one character per character shown and the end.
  EXPECT_EQ(form->RichEdit2->document()->characterCount(), Shown(0, kReportPageLines).size() + 1);
  EXPECT_LT(form->RichEdit2->document()->characterCount(), report.size() / 10);
}

TEST_F(ReportPagesTest, NextAndPreviousMoveByAPageToTheEnd) {
  int first = 0;
  for (int page = 1; pager().Next->isEnabled(); ++page) {
    pager().Next->click();
    first += kReportPageLines;
    SCOPED_TRACE(page);
    const int count = std::min<int>(kReportPageLines, kLines - first);
    ASSERT_EQ(pager().FirstLine(), first);
    EXPECT_EQ(pager().Lines->text(),
              QStringLiteral("Lines %1\u2013%2 of 30000").arg(first + 1).arg(first + count));
    EXPECT_EQ(form->RichEdit2->toPlainText(), Shown(first, count));
    EXPECT_LE(form->RichEdit2->document()->characterCount(), Shown(first, count).size() + 1);
  }
  EXPECT_EQ(first, kLines - kReportPageLines);  // the last page, at the end
  EXPECT_EQ(pager().Lines->text(), QString::fromUtf8("Lines 28001\u201330000 of 30000"));
  pager().Previous->click();
  EXPECT_EQ(pager().FirstLine(), first - kReportPageLines);
  EXPECT_EQ(form->RichEdit2->toPlainText(), Shown(first - kReportPageLines, kReportPageLines));
}

TEST_F(ReportPagesTest, EachSectionOpensAPageAtItsFirstLine) {
  ASSERT_EQ(pager().Sections->count(), 3);
  struct Case {
    const char* title;
    int line;
  } cases[] = {{"Eigenvalues", kEigenvalues}, {"Method", kMethod}, {"Head", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const int item = pager().Sections->findText(QString::fromLatin1(c.title));
    ASSERT_GE(item, 0);
    emit pager().Sections->activated(item);
    EXPECT_EQ(pager().FirstLine(), c.line);
    EXPECT_EQ(form->RichEdit2->document()->firstBlock().text(), DecodeLines(lines[c.line]));
    EXPECT_EQ(form->RichEdit2->toPlainText(), Shown(c.line, kReportPageLines));
    EXPECT_EQ(pager().Sections->currentIndex(), item);
  }
}

TEST_F(ReportPagesTest, AReportReplacedOrRemovedIsSaidSoInTheView) {
  WriteFile(reportPath, report + "more\r\n");
  pager().Next->click();
  EXPECT_TRUE(form->RichEdit2->toPlainText().startsWith("[The report file"));
  EXPECT_TRUE(form->RichEdit2->toPlainText().contains("changed after it was shown"));
  EXPECT_FALSE(pager().Next->isEnabled());
  EXPECT_FALSE(pager().Sections->isEnabled());

  // A new Calculate shows the new report; then it goes away.
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty());
  EXPECT_TRUE(pager().Next->isEnabled());
  std::remove(reportPath.c_str());
  emit pager().Sections->activated(1);
  EXPECT_TRUE(form->RichEdit2->toPlainText().startsWith("[Cannot open file"));
  EXPECT_FALSE(pager().Previous->isEnabled());
}

TEST_F(ReportPagesTest, ASmallReportIsShownWholeAgainAndAReadDropsTheBar) {
  report = Joined(lines, 0, 100, "\r\n") + "\r\n";
  Click(form->ButtonCalculate);
  ASSERT_TRUE(messages.errors.isEmpty());
  EXPECT_FALSE(pager().Paging());
  EXPECT_TRUE(pager().isHidden());
  EXPECT_EQ(form->RichEdit2->toPlainText(), DecodeLines(report));

  report = Joined(lines, 0, kLines, "\r\n");
  Click(form->ButtonCalculate);
  ASSERT_TRUE(pager().Paging());
  ReadData(WriteFile("three.txt", "three\n3\nA\nB\nC\n3\n1 2 3\n2 5 1\n4 1 0\n"));
  EXPECT_FALSE(pager().Paging());
  EXPECT_TRUE(pager().isHidden());
  EXPECT_TRUE(form->RichEdit2->toPlainText().isEmpty());
}

}  // namespace

}  // namespace vantor
