#include "ui/open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vantor {

QString FileOpenDialog::Execute(QWidget* parent) {
  QString selectedFilter = QStringLiteral("*.dat");
  const QString chosen =
      QFileDialog::getOpenFileName(parent, QString(), QStringLiteral("."),
                                   QStringLiteral("*.dat;;*.txt;;*.imzML;;*.*"), &selectedFilter);
  if (chosen.isEmpty()) return chosen;
  return QFileInfo(chosen).absoluteFilePath();
}

}  // namespace vantor
