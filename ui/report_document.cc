#include "ui/report_document.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vantor {

namespace {

QString CutLongLines(const QString& text) {
  QString cut;
  cut.reserve(text.size());
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    const qsizetype kept = std::min<qsizetype>(end - from, kReportViewLineLimit);
    cut += QStringView(text).mid(from, kept);
    if (kept < end - from) cut += QString::fromUtf8(kReportViewLineCut);
    if (end < text.size()) cut += QLatin1Char('\n');
    from = end + 1;
  }
  return cut;
}

bool HasLongLine(const QString& text) {
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = text.size();
    if (end - from > kReportViewLineLimit) return true;
    from = end + 1;
  }
  return false;
}

std::vector<int> ColumnChars(const QString& text) {
  std::vector<int> widest;
  std::size_t column = 0;
  int cell = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('\t')) {
      if (widest.size() <= column) widest.resize(column + 1, 0);
      widest[column] = std::max(widest[column], std::min(cell, kReportViewWidestCell));
      ++column;
      cell = 0;
    } else if (c == QLatin1Char('\n')) {
      column = 0;  // what follows the last tab (a title line is all of it) sets no stop
      cell = 0;
    } else if (c != QLatin1Char('\r')) {
      ++cell;
    }
  }
  return widest;
}

}  // namespace

ReportViewText BuildReportDocument(const QString& text) {
  ReportViewText report;
  report.document = std::make_unique<QTextDocument>();
  report.document->setUndoRedoEnabled(false);  // as the view keeps no undo of a shown report
  const QString shown = HasLongLine(text) ? CutLongLines(text) : text;
  report.document->setPlainText(shown);
  report.columnChars = ColumnChars(shown);
  // Only the thread an object lives in may move it; the window takes it from here.
  report.document->moveToThread(QCoreApplication::instance()->thread());
  return report;
}

void ShowReportDocument(QPlainTextEdit* view, ReportViewText report) {
  std::unique_ptr<QTextDocument>& document = report.document;
  const QTextDocument* shown = view->document();
  document->setDefaultFont(shown->defaultFont());
  // The view's option, with a stop two characters after each of the first
  // columns' widest cell. Qt finds a tab's stop by walking the list, so a stop
  // for each column of a wide table made laying out a line quadratic in its
  // columns: half a second on the window's thread after Calculate of 1000 x 300.
  // The columns beyond share one distance, wide enough for the widest of them,
  // and the last stop of its own is moved on to a multiple of it, where that
  // grid starts for every line alike.
  QTextOption option = shown->defaultTextOption();
  const qreal character = QFontMetricsF(shown->defaultFont()).horizontalAdvance(QLatin1Char('0'));
  const std::size_t own = std::min(report.columnChars.size(), kReportViewOwnStops);
  int beyond = 0;
  for (std::size_t c = own; c < report.columnChars.size(); ++c)
    beyond = std::max(beyond, report.columnChars[c]);
  QList<QTextOption::Tab> tabs;
  qreal position = 0;
  for (std::size_t c = 0; c < own; ++c) {
    position += (report.columnChars[c] + 2) * character;
    tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
  }
  if (beyond > 0) {
    const qreal distance = std::max(option.tabStopDistance(), (beyond + 2) * character);
    option.setTabStopDistance(distance);
    tabs.back().position = std::ceil(position / distance) * distance;
  }
  option.setTabs(tabs);
  document->setDefaultTextOption(option);
  document->setDocumentMargin(shown->documentMargin());
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  // The view owns what it shows: setDocument deletes a document that is the
  // view's child when the next one replaces it.
  QTextDocument* next = document.release();
  next->setParent(view);
  view->setDocument(next);
}

}  // namespace vantor
