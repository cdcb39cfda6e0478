// The report view's document, made on a worker thread and shown on the window's.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <memory>
#include <thread>

#include "ui/report_document.h"

namespace vantor {
namespace {

// Built on a thread of its own, as the window's worker builds it.
std::unique_ptr<QTextDocument> BuiltElsewhere(const QString& text) {
  std::unique_ptr<QTextDocument> document;
  std::thread worker([&] { document = BuildReportDocument(text); });
  worker.join();
  return document;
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
