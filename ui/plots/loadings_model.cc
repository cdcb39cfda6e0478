#include "ui/plots/loadings_model.h"

#include "analysis/output/result_tables.h"
#include "ui/text_decoding.h"

namespace vantor {

// The reset calls around the change tell attached views and proxies to drop their old indexes.
// With NumVars 0 the loop does not run, so `factor` is not used and the table is empty.
void LoadingsModel::setFactor(const PcaResult& result, int factor) {
  beginResetModel();
  names_.clear();
  loadings_.clear();
  loadingsSD_.clear();
  for (int v = 1; v <= result.NumVars; ++v) {
    names_ << DecodeBytes(result.VarNames[v]);
    loadings_.push_back(result.Eigenvectors[factor][v]);
    loadingsSD_.push_back(result.EigenvectorsSD[factor][v]);
  }
  endResetModel();
}

int LoadingsModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

int LoadingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant LoadingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<size_t>(index.row());
  if (index.column() == kVariable) {
    if (role == Qt::DisplayRole || role == kSortRole) return names_[index.row()];
    return {};
  }
  const double value = index.column() == kLoading ? loadings_[row] : loadingsSD_[row];
  if (role == kSortRole) return value;
  if (role == Qt::DisplayRole) return QString::fromStdString(SignificantText(value, 6));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant LoadingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case kVariable:
      return QStringLiteral("Variable");
    case kLoading:
      return QStringLiteral("Loading");
    case kLoadingSD:
      return QStringLiteral("Loading × SD");
  }
  return {};
}

}  // namespace vantor
