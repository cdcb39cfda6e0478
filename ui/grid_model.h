// The data grid: a table model over the data set and the view that shows it with
// a fixed header row and header column.
//
// Grid coordinates are those of a text grid whose row 0 and column 0 are the
// headers: cell (0, 0) holds the number of variables, cell (c, 0) the name of
// variable c, cell (0, r) the sample number r and cell (c, r) the value text of
// Values[c][r]. Row 0 and column 0 are shown in the view's header sections, so
// they stay in place while the cells scroll; the model's own rows and columns
// are grid rows and columns 1 and up.
//
// Cell texts are made when the view asks for them, from the numbers of the data
// set given to the last ShowData, read where they stand: the grid holds no copy
// of a table, whatever its size. Value cells are right-aligned and their tooltip
// is the full value, the shortest text that reads back as the same double.
//
// The model shows the data set of the last ShowData, as with a grid whose cells
// were written once: it shares that data set, which nobody changes, and keeps it
// while its owner goes on to another (Calculate's own preparation, which the
// grid does not show) until the next ShowData.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>

#include "data/dataset.h"

namespace vantor {

class DataGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataGridModel(QObject* parent = nullptr);

  // Rebuilds the grid from `data`: NumSamples + 1 rows, NumVars + 1 columns;
  // none is the empty data set.
  void ShowData(std::shared_ptr<const DataSet> data, char decimalSeparator);

  // Whether the grid still holds its start-up cells (300 x 1000, all empty).
  bool IsInitial() const { return initial_; }
  // Counts including the header row and column, as a text grid counts them.
  int GridRowCount() const { return rows_ + 1; }
  int GridColumnCount() const { return columns_ + 1; }
  // The text of cell (column, row) in grid coordinates.
  QString CellText(int column, int row) const;
  // The full value of a value cell in grid coordinates (row and column >= 1),
  // with the grid's decimal separator; empty elsewhere.
  QString FullText(int column, int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool initial_ = true;
  int rows_;     // samples shown
  int columns_;  // variables shown
  char separator_ = '.';
  QStringList names_;                    // decoded names, [0] unused
  std::shared_ptr<const DataSet> data_;  // shown; none when empty
};

// Columns fitted to their contents are kept within these widths, in pixels: the
// grid's own column width and a cap, so one long name cannot push the rest away.
inline constexpr int kNarrowestFittedColumn = 36;
inline constexpr int kWidestFittedColumn = 160;
// At most this many rows, and this many cells in all, are measured to fit the
// columns: a 65 536-row table fits as fast as a small one.
inline constexpr int kFittedRows = 50;
inline constexpr int kFittedCells = 20000;
inline constexpr int kFittedColumns = 300;  // columns fitted; later ones keep the default width

// The view of the grid: header sections of the grid's sizes, columns the user can
// widen, the corner cell showing the number of variables, nothing editable. The
// copy key puts the selected cells on the clipboard as tab-separated lines of
// full values, one line per row of the rectangle around the selection, with
// empty fields for cells in it that are not selected.
class DataGridView : public QTableView {
  Q_OBJECT
 public:
  explicit DataGridView(QWidget* parent = nullptr);
  DataGridModel* gridModel() const { return model_; }
  // What the copy key puts on the clipboard; empty when nothing is selected.
  QString SelectionText() const;
  // Widens each column to its name and the texts of its first rows (at most
  // kFittedRows of them, fewer when the columns are many; the first
  // kFittedColumns columns only), within
  // kNarrowestFittedColumn..kWidestFittedColumn; the user may resize them after.
  void FitColumns();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DataGridModel* model_;
};

}  // namespace vantor
