#include "analysis/output/report_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/compute/analysis_plan.h"
#include "analysis/compute/factor_assembly.h"

namespace vantor {

namespace {

// The cell of `value` as the report writes it (number_cell.h), with its tab.
double CellBytes(double value) {
  const double magnitude = std::fabs(value);
  if (!std::isfinite(value) || magnitude >= 1e36) return 11;
  const double digits = magnitude < 1 ? 1 : std::floor(std::log10(magnitude)) + 1;
  return std::max(10.0, digits + 5 + (std::signbit(value) ? 1 : 0)) + 1;
}

// A spread of at most this many values tells the width of the input cells.
constexpr long long kMeasuredValues = 4096;

double MeanInputCellBytes(const TMatrix& values, long long samples, long long variables) {
  const long long cells = samples * variables;
  if (cells <= 0) return ReportShape{}.inputCellBytes;
  const long long step = std::max(1LL, cells / kMeasuredValues);
  double bytes = 0;
  long long measured = 0;
  for (long long at = 0; at < cells; at += step, ++measured) {
    const auto k = static_cast<std::size_t>(at / samples + 1);
    const auto j = static_cast<std::size_t>(at % samples + 1);
    bytes += k < values.size() && j < values[k].size() ? CellBytes(values[k][j]) : 11;
  }
  return bytes / static_cast<double>(measured);
}

ReportShape ShapeOf(int samples, int variables, const TStrVector& names,
                    const TStrVector* const (&descriptors)[4], const TMatrix& values) {
  ReportShape shape;
  shape.samples = std::max(samples, 0);
  shape.variables = std::max(variables, 0);
  if (shape.samples > 0) {
    double bytes = 0;
    for (const TStrVector* column : descriptors)
      for (long long j = 1; j <= shape.samples && j < static_cast<long long>(column->size()); ++j)
        bytes += static_cast<double>((*column)[static_cast<std::size_t>(j)].size() + 1);
    shape.descriptorBytes = bytes / static_cast<double>(shape.samples);
  }
  if (shape.variables > 0) {
    double bytes = 0;
    for (long long k = 1; k <= shape.variables && k < static_cast<long long>(names.size()); ++k)
      bytes += static_cast<double>(names[static_cast<std::size_t>(k)].size() + 1);
    shape.nameBytes = bytes / static_cast<double>(shape.variables);
  }
  shape.inputCellBytes = MeanInputCellBytes(values, shape.samples, shape.variables);
  return shape;
}

// Digits of the factor names F1 .. Fn, all together.
double FactorNameDigits(double n) {
  double digits = 0;
  for (double from = 1, width = 1; from <= n; from *= 10, ++width)
    digits += (std::min(n, from * 10 - 1) - from + 1) * width;
  return digits;
}

}  // namespace

ReportShape ReportShapeOf(const DataSet& data, const PcaOptions& options) {
  const TStrVector* const descriptors[4] = {&data.FileNames, &data.Ions, &data.Samples,
                                            &data.Comments};
  ReportShape shape =
      ShapeOf(data.NumSamples, data.NumVars, data.VarNames, descriptors, data.Values);
  if (Plan(options, data.NumSamples, data.NumVars).route != AnalysisRoute::Classic)
    shape.factors = StoredFactorCount(std::min(data.NumSamples, data.NumVars), options.Components);
  return shape;
}

ReportShape ReportShapeOf(const PcaResult& result) {
  const TStrVector* const descriptors[4] = {&result.FileNames, &result.Ions, &result.Samples,
                                            &result.Comments};
  ReportShape shape =
      ShapeOf(result.NumSamples, result.NumVars, result.VarNames, descriptors, result.Values);
  shape.factors = result.FactorRows();
  return shape;
}

std::uint64_t EstimateFullReportBytes(const ReportShape& shape) {
  // In doubles: exact far beyond any report that could be written, and a
  // table of millions of variables cannot overflow on the way.
  const double s = static_cast<double>(std::max(shape.samples, 0LL));
  const double n = static_cast<double>(std::max(shape.variables, 0LL));
  const double f =
      shape.factors < 0 ? n : static_cast<double>(std::min(shape.factors, shape.variables));
  constexpr double kCell = 11;     // a cell of ten characters and its tab
  constexpr double kLineEnd = 2;   // CR LF
  constexpr double kBlank = 7;     // "\t \t \t \t" after a row's name
  constexpr double kTitles = 200;  // the section titles and their empty lines
  const double names = n * shape.nameBytes;
  const double factorNames = f + FactorNameDigits(f);  // "F" and the digits
  const double factorNamesWithTabs = factorNames + f;
  // Each sample table: its heading, then per sample its descriptors, its cells
  // and the line end.
  const double sampleRows = s * (shape.descriptorBytes + kLineEnd);
  const double inputTable = 28 + names + sampleRows + s * n * shape.inputCellBytes;
  const double scaledTable = 28 + names + sampleRows + s * n * kCell;
  const double factorsTable = 28 + factorNamesWithTabs + sampleRows + s * f * kCell;
  // Mean, S.D. and eigenvalues: one line each.
  const double vectors = 2 * n * shape.inputCellBytes + n * kCell + 3 * (kBlank + kLineEnd);
  // Each factor table: its heading, then per factor its name, the blank cells,
  // n cells and the line end.
  const double factorTable =
      6 + kBlank + names + kLineEnd + factorNames + f * (kBlank + kLineEnd) + f * n * kCell;
  const double total =
      kTitles + inputTable + scaledTable + factorsTable + vectors + 2 * factorTable;
  if (total >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(total);
}

std::uint64_t EstimateFullReportBytes(long long samples, long long variables) {
  ReportShape shape;
  shape.samples = samples;
  shape.variables = variables;
  return EstimateFullReportBytes(shape);
}

}  // namespace vantor
