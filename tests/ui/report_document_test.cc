// The report view's document, made on a worker thread and shown on the window's.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>
#include <memory>
#include <thread>

#include "ui/report_document.h"

namespace vantor {
namespace {

// Built on a thread of its own, as the window's worker builds it.
ReportViewText BuiltElsewhere(const QString& text) {
  ReportViewText report;
  std::thread worker([&] { report = BuildReportDocument(text); });
  worker.join();
  return report;
}

TEST(ReportDocument, ShowsTheTextWithTheViewsFontAndTabStops) {
  QPlainTextEdit view;
  view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view.setTabStopDistance(77);
  view.setPlainText("earlier");
  const QString text = "Report\n\nMeans\t \t \t \t1.5\t2\n\u00b5 \u2264 3\nlast line without end";
  for (int round = 0; round < 2; ++round) {  // the second replaces a shown document
    ShowReportDocument(&view, BuiltElsewhere(text));
    EXPECT_EQ(view.toPlainText(), text);
    EXPECT_EQ(view.document()->thread(), view.thread());
    EXPECT_EQ(view.document()->parent(), &view);
    EXPECT_DOUBLE_EQ(view.tabStopDistance(), 77);
    EXPECT_EQ(view.document()->defaultFont(), view.font());
    EXPECT_FALSE(view.document()->isUndoRedoEnabled());
  }
  // The view still takes text as before.
  view.setPlainText("typed");
  EXPECT_EQ(view.toPlainText(), "typed");
}

// A long file name in a sample row must not push its row's cells under the next
// heading: each column gets a stop after its widest cell, a cell beyond the cap
// moving only its own line, a title line (no tab) moving nothing.
TEST(ReportDocument, EachColumnHasAStopAfterItsWidestCell) {
  QPlainTextEdit view;
  view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QString huge(kReportViewWidestCell + 10, QLatin1Char('c'));
  const QString text =
      "\r\nInput data\r\nFilename\tIon\tH\t\r\n"
      "RuPt_Bi5_r5_P.ita\t+\t4140\t\r\n"
      "a\t" +
      huge + "\t12.5\t\r\n";
  ShowReportDocument(&view, BuiltElsewhere(text));
  const qreal character = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('0'));
  const QList<QTextOption::Tab> tabs = view.document()->defaultTextOption().tabs();
  const int widest[] = {17, kReportViewWidestCell, 4};  // "RuPt_Bi5_r5_P.ita", capped, "4140"
  ASSERT_EQ(tabs.size(), 3);
  qreal position = 0;
  for (int c = 0; c < 3; ++c) {
    position += (widest[c] + 2) * character;
    EXPECT_NEAR(tabs[c].position, position, 1e-6) << c;
  }
  EXPECT_EQ(view.toPlainText(), QString(text).remove(QLatin1Char('\r')));
}

// A wide table: the first columns keep stops of their own, the rest share one
// distance set by the widest of them, and the last own stop sits on that grid so
// every line's later columns start on the same multiples.
TEST(ReportDocument, ColumnsBeyondTheOwnStopsShareOneDistance) {
  QPlainTextEdit view;
  view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const qreal character = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('0'));
  view.setTabStopDistance(12 * character);
  const int columns = static_cast<int>(kReportViewOwnStops) + 20;
  QString header, row;
  for (int c = 0; c < columns; ++c) {
    header += QStringLiteral("H%1\t").arg(c);
    // Column 3 holds the widest own cell; column 20 the widest of those beyond.
    row += c == 3    ? QStringLiteral("RuPt_Bi5_r5_P.ita\t")
           : c == 20 ? QStringLiteral("-1.234567890123e-05\t")
                     : QStringLiteral("1.5\t");
  }
  ShowReportDocument(&view, BuiltElsewhere(header + "\r\n" + row + "\r\n"));
  const QTextOption option = view.document()->defaultTextOption();
  const QList<QTextOption::Tab> tabs = option.tabs();
  ASSERT_EQ(tabs.size(), static_cast<qsizetype>(kReportViewOwnStops));
  const qreal distance = (19 + 2) * character;  // "-1.234567890123e-05" and two
  EXPECT_NEAR(option.tabStopDistance(), distance, 1e-6);
  EXPECT_NEAR(tabs[3].position - tabs[2].position, (17 + 2) * character, 1e-6);
  const qreal last = tabs.back().position;
  EXPECT_NEAR(last / distance, std::round(last / distance), 1e-9);
  EXPECT_GE(last - tabs[tabs.size() - 2].position, (3 + 2) * character - 1e-6);
}

TEST(ReportDocument, LinesBeyondTheLimitAreCutInTheViewOnly) {
  const QString cut = QString::fromUtf8(kReportViewLineCut);
  struct Case {
    int firstLength, secondLength;
  } cases[] = {
      {kReportViewLineLimit, 5}, {kReportViewLineLimit + 1, 5}, {3, 3 * kReportViewLineLimit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstLength) + ", " + std::to_string(c.secondLength));
    const QString first(c.firstLength, QLatin1Char('a')), second(c.secondLength, QLatin1Char('b'));
    QPlainTextEdit view;
    ShowReportDocument(&view, BuiltElsewhere(first + "\n" + second + "\n"));
    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 2; ++i) {
      const QString& whole = i == 0 ? first : second;
      if (whole.size() <= kReportViewLineLimit) {
        EXPECT_EQ(lines[i], whole);
      } else {
        EXPECT_EQ(lines[i], whole.left(kReportViewLineLimit) + cut);
      }
    }
    EXPECT_EQ(lines[2], "");
  }
}

}  // namespace
}  // namespace vantor
