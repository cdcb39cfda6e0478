#include "ui/grid_model.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>
#include <string>
#include <utility>

#include "analysis/output/result_tables.h"
#include "data/value_text.h"
#include "ui/text_decoding.h"

namespace vantor {

namespace {

// The start-up grid, header row and column included.
constexpr int kInitialColumns = 300;
constexpr int kInitialRows = 1000;
constexpr int kColumnWidth = kNarrowestFittedColumn;
constexpr int kRowHeight = 14;

}  // namespace

// Model sizes leave out the header row and column, so a 300 x 1000 grid starts as 299 model
// columns and 999 model rows.
DataGridModel::DataGridModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(kInitialRows - 1), columns_(kInitialColumns - 1) {}

void DataGridModel::ShowData(std::shared_ptr<const DataSet> data, char decimalSeparator) {
  beginResetModel();
  initial_ = false;
  rows_ = data ? data->NumSamples : 0;
  columns_ = data ? data->NumVars : 0;
  separator_ = decimalSeparator;
  names_.clear();
  names_.reserve(columns_ + 1);
  names_.append(QString());
  for (int c = 1; c <= columns_; ++c)
    names_.append(DecodeBytes(data->VarNames[c]));
  data_ = std::move(data);
  endResetModel();
}

QString DataGridModel::CellText(int column, int row) const {
  if (initial_ || column < 0 || row < 0 || column > columns_ || row > rows_) return QString();
  if (row == 0) return column == 0 ? QString::number(columns_) : names_[column];
  if (column == 0) return QString::number(row);
  return QString::fromStdString(ValueText(data_->Values[column][row], separator_));
}

QString DataGridModel::FullText(int column, int row) const {
  if (initial_ || column < 1 || row < 1 || column > columns_ || row > rows_) return QString();
  std::string text = NumberText(data_->Values[column][row]);
  for (char& c : text)
    if (c == '.') c = separator_;
  return QString::fromStdString(text);
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
  // Cells of a flat table have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      // Model index (0, 0) is grid cell (1, 1).
      return CellText(index.column() + 1, index.row() + 1);
    case Qt::ToolTipRole: {
      const QString full = FullText(index.column() + 1, index.row() + 1);
      // An invalid QVariant means no tooltip, as on the start-up grid.
      return full.isEmpty() ? QVariant() : QVariant(full);
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return QVariant();
  }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Other roles stay unanswered, so header alignment comes from the defaults set in the view's
  // constructor.
  if (role != Qt::DisplayRole) return QVariant();
  return orientation == Qt::Horizontal ? CellText(section + 1, 0) : CellText(0, section + 1);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

DataGridView::DataGridView(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // Numbers stand right-aligned: a cell too narrow for one shows "…" where its
  // leading digits would be, never a shorter number that looks whole.
  setTextElideMode(Qt::ElideLeft);
  setTabKeyNavigation(false);  // Tab moves on to the next control
  for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
    // The style's own minimum may be taller than the 14-pixel rows and would then win over
    // kRowHeight.
    header->setMinimumSectionSize(1);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
  }
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  horizontalHeader()->setFixedHeight(kRowHeight);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setFixedWidth(kColumnWidth);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The corner is the grid's cell (0, 0): it shows the number of variables.
  if (auto* corner = findChild<QAbstractButton*>()) {
    corner->installEventFilter(this);
    // The corner's text comes from the model, which the button knows nothing of, so each reset has
    // to trigger its repaint.
    connect(model_, &QAbstractItemModel::modelReset, corner, qOverload<>(&QWidget::update));
  }
}

QString DataGridView::SelectionText() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return QString();
  int top = selected.first().row(), bottom = top;
  int left = selected.first().column(), right = left;
  // The selected indexes come in no promised order, so each one has to be compared to find the
  // rectangle.
  for (const QModelIndex& index : selected) {
    top = std::min(top, index.row());
    bottom = std::max(bottom, index.row());
    left = std::min(left, index.column());
    right = std::max(right, index.column());
  }
  QString text;
  // With only a at (0, 0) and b at (1, 1) selected, the first line is a and a tab, the second a
  // tab and b.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (column > left) text += QLatin1Char('\t');
      if (selectionModel()->isSelected(model_->index(row, column)))
        text += model_->FullText(column + 1, row + 1);
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void DataGridView::FitColumns() {
  const int columns = model_->columnCount();
  // Guards the division below. The rows measured are 20000 / columns, kept within 1 to 50: 100
  // columns give 50, 1000 give 20, and 30000 give 1.
  if (columns == 0) return;
  // Qt measures a column's rows in view, then those around them, up to the
  // horizontal header's count.
  horizontalHeader()->setResizeContentsPrecision(
      std::clamp(kFittedCells / columns, 1, kFittedRows));
  QHeaderView* header = horizontalHeader();
  // Each resize moves every later section, so fitting thousands of columns
  // would hold the window for seconds; the first kFittedColumns are more than a
  // screen shows, the rest keep the default width and their tooltips.
  const int fitted = std::min(columns, kFittedColumns);
  for (int c = 0; c < fitted; ++c) {
    // The wider of cells and name counts, then the limits apply: 20 becomes 36, 400 becomes 160.
    const int wanted = std::max(sizeHintForColumn(c), header->sectionSizeHint(c));
    header->resizeSection(c, std::clamp(wanted, kNarrowestFittedColumn, kWidestFittedColumn));
  }
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    const QString text = SelectionText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    // Accepted even when nothing was selected, which leaves the clipboard as it was. The base
    // class is not called here, since its own copy would take just the current cell's shown text.
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

bool DataGridView::eventFilter(QObject* watched, QEvent* event) {
  auto* corner = qobject_cast<QAbstractButton*>(watched);
  if (corner && event->type() == QEvent::Paint) {
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.state |= QStyle::State_Enabled;
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = model_->CellText(0, 0);
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    // Stops the button from painting itself over the header cell just drawn.
    return true;
  }
  // The corner is a header cell, not a "select all" button.
  if (corner &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
       event->type() == QEvent::MouseButtonDblClick))
    return true;
  return QTableView::eventFilter(watched, event);
}

}  // namespace vantor
