// The report view's text, made into a document away from the window's thread.
//
// Putting megabytes of report into a QPlainTextEdit splits them into tens of
// thousands of text blocks, which held the window for a third of a second on a
// 65 536-sample report. BuildReportDocument does that on the calling (worker)
// thread and hands the document to the application's thread; ShowReportDocument,
// on the window's thread, gives it the view's layout, font and tab stops and
// puts it in the view in place of the document it showed, with a tab stop
// after the widest cell of each of the first kReportViewOwnStops columns and one
// distance for the columns beyond, wide enough for their widest cell. The text is the
// same as setPlainText would show, except that a line longer than
// kReportViewLineLimit characters is cut there and ends in kReportViewLineCut:
// the view lays out every line it shows whole, and the 220 000-character lines
// of a 20 000-variable report held the window for more than a second at each
// paint. The report file keeps every line whole.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

namespace vantor {

inline constexpr int kReportViewLineLimit = 20000;
inline constexpr const char* kReportViewLineCut = " \u2026 [line cut in the view]";

// The widest cell of a column, in characters, that sets its tab stop: a longer
// one (a comment, say) pushes only its own line on.
inline constexpr int kReportViewWidestCell = 40;

// The columns with a tab stop of their own (the four descriptors and the first
// numbers); the columns after them share one tab distance.
inline constexpr std::size_t kReportViewOwnStops = 8;

struct ReportViewText {
  std::unique_ptr<QTextDocument> document;
  // Per tab-separated column, the characters of its widest cell followed by a
  // tab (up to kReportViewWidestCell) over all lines, so section titles count
  // for nothing: the view puts a tab stop after each,
  // so every column lines up under its heading whatever its names' lengths.
  std::vector<int> columnChars;
};

ReportViewText BuildReportDocument(const QString& text);

void ShowReportDocument(QPlainTextEdit* view, ReportViewText report);

}  // namespace vantor
