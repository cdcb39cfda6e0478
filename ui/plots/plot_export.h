// What the exports of the plots share: the picture formats and sizes, the file
// names, and writing a file the user chose under the rules of an output set.
// The figures themselves are drawn by figures/figure_export.h; the tables come
// from the core (analysis/output/result_tables.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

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
// The same with the files it must not replace named as (path, what it is).
void WriteExportFile(const QString& path, const QByteArray& bytes, OutputRole role,
                     const std::vector<std::pair<std::string, std::string>>& inputs);

enum class PictureFormat { Png, Svg, Pdf };

// Journal figure widths; the plot's height is kPictureAspect of the width (the
// legend below it adds its own).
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

// `path` with "." + `suffix` appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace vantor
