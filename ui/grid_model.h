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
// The model shows the data set as it stood at the last ShowData: a later change
// of the data set (the preparation inside "Calculate") shows only after the next
// ShowData, as with a grid whose cells were written once.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "data/dataset.h"

namespace vantor {

class DataGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataGridModel(QObject* parent = nullptr);

  // Rebuilds the grid from `data`: NumSamples + 1 rows, NumVars + 1 columns.
  void ShowData(const DataSet& data, char decimalSeparator);

  // Whether the grid still holds its start-up cells (300 x 1000, all empty).
  bool IsInitial() const { return initial_; }
  // Counts including the header row and column, as a text grid counts them.
  int GridRowCount() const { return rows_ + 1; }
  int GridColumnCount() const { return columns_ + 1; }
  // The text of cell (column, row) in grid coordinates.
  QString CellText(int column, int row) const;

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
  QStringList names_;  // decoded names, [0] unused
  TMatrix values_;     // [variable][sample] as shown
};

// The view of the grid: fixed header sections of the grid's sizes, the corner
// cell showing the number of variables, nothing editable.
class DataGridView : public QTableView {
  Q_OBJECT
 public:
  explicit DataGridView(QWidget* parent = nullptr);
  DataGridModel* gridModel() const { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DataGridModel* model_;
};

}  // namespace vantor
