#include "ui/report_pager.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "ui/text_decoding.h"

namespace vantor {

ReportPage ReadReportPage(const ReportIndex& index, std::int64_t first) {
  ReportPage page;
  page.first = first;
  const std::string bytes =
      ReadReportLines(index, first, kReportPageLines, kReportPageBytes, page.count);
  page.text = BuildReportDocument(DecodeLines(bytes));
  return page;
}

ReportPager::ReportPager(ReportView* view) : QWidget(view), view_(view) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  Sections = new QComboBox(this);
  Sections->setToolTip(QStringLiteral("Go to a section of the report"));
  Previous = new QPushButton(QStringLiteral("\u25C0 Previous"), this);
  Next = new QPushButton(QStringLiteral("Next \u25B6"), this);
  Lines = new QLabel(this);
  row->addWidget(Sections);
  row->addWidget(Previous);
  row->addWidget(Next);
  row->addWidget(Lines, 1);
  connect(Sections, &QComboBox::activated, this, &ReportPager::ShowSection);
  connect(Previous, &QPushButton::clicked, this, &ReportPager::PreviousPage);
  connect(Next, &QPushButton::clicked, this, &ReportPager::NextPage);
  view->installEventFilter(this);
  hide();
}

void ReportPager::Show(ReportIndex index, ReportPage page) {
  index_ = std::move(index);
  Sections->clear();
  for (const ReportSection& section : index_->sections)
    Sections->addItem(QString::fromStdString(section.title), QVariant::fromValue(section.line));
  setEnabled(true);
  view_->SetTopMargin(sizeHint().height());
  Place();
  show();
  ShowPage(std::move(page));
}

void ReportPager::Clear() {
  index_.reset();
  first_ = count_ = 0;
  hide();
  view_->SetTopMargin(0);
}

void ReportPager::ShowLine(std::int64_t first) {
  if (!index_) return;
  try {
    ShowPage(ReadReportPage(*index_, std::clamp<std::int64_t>(first, 0, index_->lines - 1)));
  } catch (const std::exception& error) {
    // The report is no longer the one indexed: say so rather than show another's lines.
    view_->setPlainText(QStringLiteral("[") + DecodeBytes(error.what()) + QStringLiteral("]"));
    Lines->setText(QStringLiteral("The report file changed"));
    Sections->setEnabled(false);
    Previous->setEnabled(false);
    Next->setEnabled(false);
  }
}

void ReportPager::ShowSection(int item) {
  if (item >= 0) ShowLine(Sections->itemData(item).toLongLong());
}

void ReportPager::PreviousPage() {
  ShowLine(std::max<std::int64_t>(0, first_ - kReportPageLines));
}

void ReportPager::NextPage() {
  if (index_ && first_ + count_ < index_->lines) ShowLine(first_ + count_);
}

void ReportPager::ShowPage(ReportPage page) {
  first_ = page.first;
  count_ = page.count;
  ShowReportDocument(view_, std::move(page.text));
  Lines->setText(QStringLiteral("Lines %1\u2013%2 of %3")
                     .arg(first_ + 1)
                     .arg(first_ + count_)
                     .arg(index_->lines));
  Sections->setEnabled(true);
  Previous->setEnabled(first_ > 0);
  Next->setEnabled(first_ + count_ < index_->lines);
  // The section the page starts in, so the box tells where the view is.
  int at = 0;
  for (int i = 0; i < Sections->count(); ++i)
    if (Sections->itemData(i).toLongLong() <= first_) at = i;
  Sections->setCurrentIndex(at);
}

bool ReportPager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::Resize) Place();
  return QWidget::eventFilter(watched, event);
}

void ReportPager::Place() {
  const int frame = view_->frameWidth();
  setGeometry(frame, frame, view_->width() - 2 * frame, sizeHint().height());
}

}  // namespace vantor
