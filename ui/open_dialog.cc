#include "ui/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vantor {

QStringList OpenDialogFilters() {
  return {QStringLiteral("Data files (*.dat *.txt *.imzML)"), QStringLiteral("*.dat"),
          QStringLiteral("*.txt"), QStringLiteral("*.imzML"), QStringLiteral("All files (*)")};
}

QString FileOpenDialog::Execute(QWidget* parent) {
  const QStringList filters = OpenDialogFilters();
  QString selectedFilter = filters.front();
  const QString chosen = QFileDialog::getOpenFileName(
      parent, QString(), QStringLiteral("."), filters.join(QStringLiteral(";;")), &selectedFilter);
  if (chosen.isEmpty()) return chosen;
  return QFileInfo(chosen).absoluteFilePath();
}

}  // namespace vantor
