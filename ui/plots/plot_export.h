// Export of the plots. A chart is laid out at the printed size in points (1 pt a
// layout unit, texts at 7–9 pt, white, no frame) and drawn into PNG (at the
// chosen DPI, which the file records), SVG (width and height in mm, view box in
// pt) or PDF (a page of exactly the picture's size). Widgets that are no chart
// are rendered at their own size. The tables come from the core
// (analysis/output/result_tables.h). Every writer raises EInOutError when the file
// cannot be written.
#pragma once

#include <QByteArray>
#include <QChart>
#include <QString>
#include <QWidget>
#include <string>

#include "analysis/compute/pca_result.h"
#include "analysis/output/output_set.h"
#include "analysis/output/result_tables.h"
#include "data/file_errors.h"

namespace vantor {

// An export the user chose a name for, written under the rules of an output set
// (analysis/output/output_set.h): the data file of `result` is refused, the file is
// replaced whole or left as it was, and keeps its mode. EInOutError on failure.
void WriteExportFile(const QString& path, const QByteArray& bytes, OutputRole role,
                     const PcaResult& result);

enum class PictureFormat { Png, Svg, Pdf };

// Journal figure widths; the height is kPictureAspect of the width.
inline constexpr double kSingleColumnMm = 85.0;
inline constexpr double kDoubleColumnMm = 180.0;
inline constexpr double kPictureAspect = 0.75;
inline constexpr int kDefaultDpi = 300;

struct PictureSize {
  double widthMm = kSingleColumnMm;
  int dpi = kDefaultDpi;  // for PNG only
  double heightMm() const { return widthMm * kPictureAspect; }
};

// The format a file name's extension asks for; PNG when it names none of the three.
PictureFormat FormatOfPath(const QString& path);
QString SuffixOf(PictureFormat format);

// Renders `chart`, which this takes over and deletes.
QByteArray RenderChart(QChart* chart, PictureFormat format, const PictureSize& size,
                       const QString& title);

QByteArray RenderPng(QWidget* widget);
QByteArray RenderSvg(QWidget* widget, const QString& title);

// `path` with "." + `suffix` appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace vantor
