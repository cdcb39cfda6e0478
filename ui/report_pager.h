// The report view of a report too large to hold: it shows one page of the
// report's lines at a time, read from the file when it is wanted, with a bar
// above the text to go to the report's head and its eigenvalue and method
// sections (those it has) and to the previous and next page, and a line
// "Lines a–b of N". Only the page and the report's sparse index
// (ui/report_index.h) are held, so the window's memory does not grow with the
// report. A page is at most kReportPageLines lines and about kReportPageBytes
// bytes, each line cut as the whole view cuts it (ui/report_document.h): small
// enough to read and lay out on the window's thread. A report replaced or
// removed after it was indexed is said so in the view, and the bar is disabled.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ui/report_document.h"
#include "ui/report_index.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vantor {

// Reports larger than this are paged; smaller ones are shown whole.
inline constexpr std::size_t kReportPagingThreshold = std::size_t{8} << 20;
inline constexpr std::int64_t kReportPageLines = 2000;
inline constexpr std::size_t kReportPageBytes = std::size_t{1} << 20;

struct ReportPage {
  std::int64_t first = 0;
  std::int64_t count = 0;
  ReportViewText text;
};

// The page of `index` that starts at line `first`; it may run on a worker.
// Raises EReportChanged when the file is no longer the one indexed.
ReportPage ReadReportPage(const ReportIndex& index, std::int64_t first);

// The report view: a QPlainTextEdit with room above its text for the page bar.
class ReportView : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  void SetTopMargin(int height) { setViewportMargins(0, height, 0, 0); }
};

class ReportPager : public QWidget {
  Q_OBJECT
 public:
  // The bar over `view`'s text; hidden until Show.
  explicit ReportPager(ReportView* view);

  // Shows `page` of the report of `index` and the bar.
  void Show(ReportIndex index, ReportPage page);
  // Hides the bar and forgets the report; the view's text is left to the caller.
  void Clear();
  bool Paging() const { return index_.has_value(); }

  void ShowLine(std::int64_t first);
  void ShowSection(int item);
  void PreviousPage();
  void NextPage();

  std::int64_t FirstLine() const { return first_; }
  std::int64_t ShownLines() const { return count_; }

  QComboBox* Sections;
  QPushButton* Previous;
  QPushButton* Next;
  QLabel* Lines;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void ShowPage(ReportPage page);

  ReportView* view_;
  std::optional<ReportIndex> index_;
  std::int64_t first_ = 0;
  std::int64_t count_ = 0;
};

}  // namespace vantor
