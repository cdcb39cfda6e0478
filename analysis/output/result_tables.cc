#include "analysis/output/result_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "analysis/compute/regions.h"
#include "analysis/compute/variance_share.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report_writer.h"
#include "analysis/output/row_writer.h"
#include "data/imaging/peak_table.h"

namespace vantor {

void AppendNumberText(std::string& out, double v) {
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string NumberText(double v) {
  std::string text;
  AppendNumberText(text, v);
  return text;
}

std::string SignificantText(double v, int digits) {
  if (!std::isfinite(v) || v == 0.0) return NumberText(v == 0.0 ? 0.0 : v);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  const int decimals = std::clamp(digits - 1 - magnitude, 0, 30);
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer, end);
  // Rounding may have carried into one more digit; the trailing zeros go either way.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Appends cells separated by tabs and ends the line with CR LF.
void AppendLine(std::string& text, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) text += '\t';
    text += cell;
    first = false;
  }
  text += kLineEnd;
}

// One table as a header and a row formatter, so that the text for the window and
// the file for the command line are the same bytes from the same code.
struct Table {
  std::string header;
  int rows = 0;
  long cellsPerRow = 0;
  std::function<void(int row, std::string& out)> row;  // rows 1..rows
};

void AppendFactorNames(std::string& text, const PcaResult& result, int factors) {
  for (int f = 1; f <= factors; ++f) {
    text += '\t';
    text += result.FactorNames[f];
  }
  text += kLineEnd;
}

// The pixel's x and y of imaging data, which a scores table carries so that
// the scores can be put back on the image, and its region when regions were
// given; none when the data have no descriptor columns headed x and y.
std::vector<int> PixelColumns(const PcaResult& result) {
  const int x = FindDescriptorColumn(result.DescriptorColumns, kPixelXHeading);
  const int y = FindDescriptorColumn(result.DescriptorColumns, kPixelYHeading);
  if (x < 0 || y < 0) return {};
  std::vector<int> columns{x, y};
  const int region = FindDescriptorColumn(result.DescriptorColumns, kRegionHeading);
  if (region >= 0) columns.push_back(region);
  return columns;
}

SampleTexts TextsOf(const PcaResult& result) {
  return SampleTexts{result.FileNames, result.Ions, result.Samples, result.Comments,
                     result.DescriptorColumns};
}

Table Scores(const PcaResult& result) {
  auto rows = std::make_shared<ScoresTableRows>(result);
  const int factors = result.FactorRows();
  Table table{rows->Header(), result.NumSamples, rows->CellsPerRow(), {}};
  table.row = [&result, factors, rows](int j, std::string& out) {
    rows->AppendDescriptors(j, out);
    for (int f = 1; f <= factors; ++f) {
      out += '\t';
      AppendNumberText(out, result.Scores[f][j]);
    }
    out += kLineEnd;
  };
  return table;
}

Table AllLoadings(const PcaResult& result) {
  const int factors = result.FactorRows();
  Table table{"Variable", result.NumVars, factors + 1, {}};
  AppendFactorNames(table.header, result, factors);
  table.row = [&result, factors](int v, std::string& out) {
    out += result.VarNames[v];
    for (int f = 1; f <= factors; ++f) {
      out += '\t';
      AppendNumberText(out, result.Eigenvectors[f][v]);
    }
    out += kLineEnd;
  };
  return table;
}

Table Eigenvalues(const PcaResult& result) {
  auto percent = std::make_shared<TVector>(PercentOfVariance(result));
  auto cumulative = std::make_shared<TVector>(CumulativePercent(*percent, result.NumVars));
  if (!ScoresHaveOwnShares(result)) {
    Table table{{}, result.NumVars, 4, {}};
    AppendLine(table.header, {"Factor", "Eigenvalue", "% of variance", "Cumulative %"});
    table.row = [&result, percent, cumulative](int f, std::string& out) {
      out += result.FactorNames[f];
      for (double v : {result.Eigenvalues[f], (*percent)[f], (*cumulative)[f]}) {
        out += '\t';
        AppendNumberText(out, v);
      }
      out += kLineEnd;
    };
    return table;
  }
  // Both shares, each named (analysis/compute/variance_share.h).
  auto scores = std::make_shared<TVector>(PercentOfScoreVariance(result));
  auto scoresCumulative = std::make_shared<TVector>(CumulativePercent(*scores, result.NumVars));
  Table table{{}, result.NumVars, 6, {}};
  AppendLine(table.header,
             {"Factor", "Eigenvalue", "% of the correlation", "Cumulative % of the correlation",
              "% of the score variance", "Cumulative % of the score variance"});
  table.row = [&result, percent, cumulative, scores, scoresCumulative](int f, std::string& out) {
    out += result.FactorNames[f];
    for (double v : {result.Eigenvalues[f], (*percent)[f], (*cumulative)[f], (*scores)[f],
                     (*scoresCumulative)[f]}) {
      out += '\t';
      AppendNumberText(out, v);
    }
    out += kLineEnd;
  };
  return table;
}

std::string TableText(const Table& table) {
  std::string text = table.header;
  for (int i = 1; i <= table.rows; ++i)
    table.row(i, text);
  return text;
}

void WriteTable(const Table& table, const std::string& path, OutputSet* outputs) {
  ReportFile file(path);
  file.Write(table.header);
  WriteRows(file, 1, table.rows, table.cellsPerRow, table.row);
  file.Close(outputs);
}

}  // namespace

ScoresTableRows::ScoresTableRows(const PcaResult& result)
    : result_(result), pixel_(PixelColumns(result)), header_("Filename\tIon\tSample\tComment") {
  if (!pixel_.empty()) header_ += "\tx\ty";
  if (pixel_.size() > 2) header_ += "\tregion";
  AppendFactorNames(header_, result, result.FactorRows());
}

long ScoresTableRows::CellsPerRow() const {
  return result_.FactorRows() + 4 + static_cast<long>(pixel_.size());
}

void ScoresTableRows::AppendDescriptors(int j, std::string& out) const {
  AppendDescriptors(TextsOf(result_), j, out);
}

void ScoresTableRows::AppendDescriptors(const SampleTexts& texts, int j, std::string& out) const {
  const std::size_t slot = static_cast<std::size_t>(j);
  out += texts.fileNames[slot];
  for (const TStrVector* descriptor : {&texts.ions, &texts.samples, &texts.comments}) {
    out += '\t';
    out += (*descriptor)[slot];
  }
  for (int c : pixel_) {
    out += '\t';
    const TStrVector& column = texts.columns[static_cast<std::size_t>(c)].Values;
    if (slot < column.size()) out += column[slot];
  }
}

void ScoresTableRows::Append(int j, const double* scores, std::ptrdiff_t stride,
                             std::string& out) const {
  Append(TextsOf(result_), j, scores, stride, out);
}

void ScoresTableRows::Append(const SampleTexts& texts, int j, const double* scores,
                             std::ptrdiff_t stride, std::string& out) const {
  AppendDescriptors(texts, j, out);
  const int factors = result_.FactorRows();
  for (int f = 0; f < factors; ++f) {
    out += '\t';
    AppendNumberText(out, scores[f * stride]);
  }
  out += kLineEnd;
}

void WriteModelTables(const PcaResult& result, const OutputFolder& folder, OutputSet* outputs) {
  WriteTable(Eigenvalues(result), folder.PathOf(kEigenvaluesTableName), outputs);
  WriteTable(AllLoadings(result), folder.PathOf(kLoadingsTableName), outputs);
}

std::string ScoresTable(const PcaResult& result) {
  return TableText(Scores(result));
}

std::string LoadingsTable(const PcaResult& result, int factor) {
  const std::string& name = result.FactorNames[factor];
  std::string text;
  AppendLine(text, {"Variable", name + " loading", name + " loading*SD"});
  for (int v = 1; v <= result.NumVars; ++v) {
    AppendLine(text, {result.VarNames[v], NumberText(result.Eigenvectors[factor][v]),
                      NumberText(result.EigenvectorsSD[factor][v])});
  }
  return text;
}

std::string AllLoadingsTable(const PcaResult& result) {
  return TableText(AllLoadings(result));
}

std::string EigenvaluesTable(const PcaResult& result) {
  return TableText(Eigenvalues(result));
}

void WriteResultTables(const PcaResult& result, const OutputFolder& folder, OutputSet* outputs) {
  WriteModelTables(result, folder, outputs);
  WriteTable(Scores(result), folder.PathOf(kScoresTableName), outputs);
}

std::vector<int> LargestLoadings(const PcaResult& result, int factor, int count) {
  std::vector<int> order;
  for (int v = 1; v <= result.NumVars; ++v)
    order.push_back(v);
  const TVector& row = result.Eigenvectors[factor];
  std::stable_sort(order.begin(), order.end(),
                   [&row](int a, int b) { return std::fabs(row[a]) > std::fabs(row[b]); });
  order.resize(static_cast<size_t>(std::clamp(count, 0, result.NumVars)));
  return order;
}

std::vector<int> NamedLoadings(const PcaResult& result, int factor, int count) {
  const std::vector<int> order = LargestLoadings(result, factor, result.NumVars);
  const TVector& row = result.Eigenvectors[factor];
  std::vector<int> positive, negative;
  for (int v : order)
    (row[v] < 0.0 ? negative : positive).push_back(v);
  const size_t wanted = static_cast<size_t>(std::clamp(count, 0, result.NumVars));
  const bool negativeLeads =
      !negative.empty() && (positive.empty() || -row[negative.front()] > row[positive.front()]);
  size_t fromNegative = negativeLeads ? (wanted + 1) / 2 : wanted / 2;
  fromNegative = std::min(fromNegative, negative.size());
  size_t fromPositive = std::min(wanted - fromNegative, positive.size());
  fromNegative = std::min(wanted - fromPositive, negative.size());
  std::vector<int> chosen(positive.begin(), positive.begin() + static_cast<long>(fromPositive));
  chosen.insert(chosen.end(), negative.begin(), negative.begin() + static_cast<long>(fromNegative));
  // Back into the order of magnitude, which is the order of `order`.
  std::vector<int> rank(static_cast<size_t>(result.NumVars) + 1);
  for (size_t i = 0; i < order.size(); ++i)
    rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
  std::sort(chosen.begin(), chosen.end(), [&rank](int a, int b) {
    return rank[static_cast<size_t>(a)] < rank[static_cast<size_t>(b)];
  });
  return chosen;
}

}  // namespace vantor
