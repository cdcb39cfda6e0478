// Export of the plots and of their numbers. Pictures are rendered from a widget
// (PNG at the widget's size, SVG with the widget's size as view box); tables are
// tab-separated text, one header line, lines ending CR LF like the report, names
// written byte for byte, numbers as their shortest round-trip text with ".".
// Every writer raises EInOutError when the file cannot be written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <string>

#include "analysis/calculate.h"

namespace vantor {

// Writes bytes to a file, replacing it; EInOutError with the code of the failure.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

QByteArray RenderPng(QWidget* widget);
QByteArray RenderSvg(QWidget* widget, const QString& title);

// "Filename Ion Sample Comment F1 .. Fn", one line per sample.
std::string ScoresTable(const PcaResult& result);
// "Variable <F> loading <F> loading*SD", one line per variable, for one factor.
std::string LoadingsTable(const PcaResult& result, int factor);
// "Factor Eigenvalue % of variance Cumulative %", one line per factor.
std::string EigenvaluesTable(const PcaResult& result);

// `path` with "." + `suffix` appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace vantor
