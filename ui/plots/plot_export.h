// Export of the plots. Pictures are rendered from a widget (PNG at the widget's
// size, SVG with the widget's size as view box); the tables come from the core
// (analysis/result_tables.h). Every writer raises EInOutError when the file
// cannot be written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <string>

#include "analysis/pca_result.h"
#include "analysis/result_tables.h"

namespace vantor {

// Writes bytes to a file, replacing it; EInOutError with the code of the failure.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

QByteArray RenderPng(QWidget* widget);
QByteArray RenderSvg(QWidget* widget, const QString& title);

// `path` with "." + `suffix` appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace vantor
