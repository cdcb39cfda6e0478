#include "ui/report_document.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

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

}  // namespace

std::unique_ptr<QTextDocument> BuildReportDocument(const QString& text) {
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);  // as the view keeps no undo of a shown report
  document->setPlainText(HasLongLine(text) ? CutLongLines(text) : text);
  // Only the thread an object lives in may move it; the window takes it from here.
  document->moveToThread(QCoreApplication::instance()->thread());
  return document;
}

void ShowReportDocument(QPlainTextEdit* view, std::unique_ptr<QTextDocument> document) {
  const QTextDocument* shown = view->document();
  document->setDefaultFont(shown->defaultFont());
  document->setDefaultTextOption(shown->defaultTextOption());  // the tab stops
  document->setDocumentMargin(shown->documentMargin());
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  // The view owns what it shows: setDocument deletes a document that is the
  // view's child when the next one replaces it.
  QTextDocument* next = document.release();
  next->setParent(view);
  view->setDocument(next);
}

}  // namespace vantor
