// The numbers of a result as tab-separated tables, for the window's exports and
// the command line alike: one header line, lines ending CR LF like the report,
// names written byte for byte, every number as the shortest text that reads back
// to the same double, with "." whatever the locale.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/compute/pca_result.h"

namespace vantor {

class OutputSet;
struct OutputFolder;

// The names of the tables a run writes into its tables folder.
inline constexpr const char* kEigenvaluesTableName = "eigenvalues.tsv";
inline constexpr const char* kLoadingsTableName = "loadings.tsv";
inline constexpr const char* kScoresTableName = "scores.tsv";
inline constexpr const char* kOutlierTableName = "t2q.tsv";

// Shortest round-trip text of v ("0.1", "-2.5e-07", "nan", "inf").
std::string NumberText(double v);
void AppendNumberText(std::string& out, double v);  // the same text, appended

// v rounded to `digits` significant digits, always in positional notation with
// "." and without trailing zeros ("0.154094", "-461.59", "0.0000123457", "12"),
// for tables read by eye; "nan", "inf", "-inf" as NumberText.
std::string SignificantText(double v, int digits);

// "Filename Ion Sample Comment F1 .. Fn", one line per sample; "x y" after
// Comment when the data have descriptor columns headed x and y (imaging data),
// and "region" after them when they also have one headed so (--regions).
std::string ScoresTable(const PcaResult& result);
// "Variable <F> loading <F> loading*SD", one line per variable, for one factor.
std::string LoadingsTable(const PcaResult& result, int factor);
// "Variable F1 .. Fn": the eigenvector components, one line per variable.
std::string AllLoadingsTable(const PcaResult& result);
// "Factor Eigenvalue % of variance Cumulative %", one line per factor; where the
// scores have shares of their own (ScoresHaveOwnShares) "% of the correlation",
// "Cumulative % of the correlation", "% of the score variance" and "Cumulative %
// of the score variance" instead of the two percentages.
std::string EigenvaluesTable(const PcaResult& result);

// Where a line's descriptor cells come from: slot j of each, 1-based, as a
// result holds every sample's or a block's descriptors hold its own. The
// columns are those of the result's headings, in their order.
struct SampleTexts {
  const TStrVector& fileNames;
  const TStrVector& ions;
  const TStrVector& samples;
  const TStrVector& comments;
  const std::vector<DescriptorColumn>& columns;
};

// scores.tsv a row at a time, for a run that never holds its scores: the
// header of ScoresTable and each sample's line (1-based sample; its scores on
// factors 1..FactorRows() at scores[0], scores[stride], ...), the same bytes.
// The columns written are decided by the result's descriptor headings alone,
// so that a run that holds no sample's descriptors keeps the headings only and
// hands each block's texts to the line.
class ScoresTableRows {
 public:
  explicit ScoresTableRows(const PcaResult& result);
  const std::string& Header() const { return header_; }
  // The descriptor cells of a line, without a tab after the last: of the
  // result's sample, or of slot `slot` of `texts`.
  void AppendDescriptors(int sample, std::string& out) const;
  void AppendDescriptors(const SampleTexts& texts, int slot, std::string& out) const;
  void Append(int sample, const double* scores, std::ptrdiff_t stride, std::string& out) const;
  void Append(const SampleTexts& texts, int slot, const double* scores, std::ptrdiff_t stride,
              std::string& out) const;
  long CellsPerRow() const;

 private:
  const PcaResult& result_;
  std::vector<int> pixel_;  // the descriptor columns x, y (and region) of a line
  std::string header_;
};

// Writes eigenvalues.tsv and loadings.tsv (AllLoadingsTable) into `folder`,
// as WriteResultTables does.
void WriteModelTables(const PcaResult& result, const OutputFolder& folder,
                      OutputSet* outputs = nullptr);

// Writes eigenvalues.tsv, loadings.tsv (AllLoadingsTable) and scores.tsv into
// `folder`, each replaced whole or left as it was (ReportFile's errors); with
// `outputs` each finished file is handed to them (ReportFile::Close).
void WriteResultTables(const PcaResult& result, const OutputFolder& folder,
                       OutputSet* outputs = nullptr);

// The variables (1-based) of the `count` largest |loadings| of `factor`, largest
// first; equal magnitudes keep file order.
std::vector<int> LargestLoadings(const PcaResult& result, int factor, int count);

// The variables (1-based) whose names a loadings plot writes: `count` of them,
// half from each sign by |loading| (the sign with the larger extreme gets the
// odd one), so a lone strong negative is never crowded out by many positives;
// a sign with too few variables leaves its places to the other. Zero counts as
// positive. Largest |loading| first; equal magnitudes keep file order.
std::vector<int> NamedLoadings(const PcaResult& result, int factor, int count);

}  // namespace vantor
