// The loadings of one factor as a table: variable, loading and loading x SD,
// every number to six significant digits in positional notation
// (SignificantText), one rule for all cells; the exports keep full precision.
// The two number columns give their doubles under kSortRole, so that a sort
// proxy set to that role orders them numerically rather than as text.
#pragma once

#include <QAbstractTableModel>

#include "analysis/compute/pca_result.h"

namespace vantor {

class LoadingsModel : public QAbstractTableModel {
 public:
  static constexpr int kSortRole = Qt::UserRole + 1;
  enum Column { kVariable, kLoading, kLoadingSD, kColumnCount };

  explicit LoadingsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // Shows `factor` of `result` (which the model copies).
  void setFactor(const PcaResult& result, int factor);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList names_;
  std::vector<double> loadings_, loadingsSD_;
};

}  // namespace vantor
