#include "analysis/result_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "analysis/report_writer.h"
#include "analysis/variance_share.h"

namespace vantor {

std::string NumberText(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

// Fixed notation with the decimals that `digits` significant digits need: 0.012345 with 3 digits
// has magnitude -2, hence 4 decimals and "0.0123". Digits before the point are never dropped, so
// 123456 stays whole.
std::string SignificantText(double v, int digits) {
  // Zero, infinity and NaN have no usable logarithm. Passing 0.0 also turns a negative zero into
  // plain "0".
  if (!std::isfinite(v) || v == 0.0) return NumberText(v == 0.0 ? 0.0 : v);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  const int decimals = std::clamp(digits - 1 - magnitude, 0, 30);
  // The largest double has 309 digits before the point; with a sign, the point and 30 decimals
  // that makes 341 characters.
  char buffer[400];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer, end);
  // Rounding may have carried into one more digit; the trailing zeros go either way.
  if (text.find('.') != std::string::npos) {
    // For example, 9.996 with 3 digits becomes "10.00" and then "10". The test for a point keeps
    // the zeros of a whole number such as 100.
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value can round to zero at 30 decimals and leave only its sign.
  return text == "-0" ? "0" : text;
}

namespace {

// Appends cells separated by tabs and ends the line with CR LF.
void AppendLine(std::string& text, std::initializer_list<std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) text += '\t';
    text += cell;
    first = false;
  }
  text += "\r\n";
}

}  // namespace

std::string ScoresTable(const PcaResult& result) {
  std::string text = "Filename\tIon\tSample\tComment";
  const int factors = result.FactorRows();
  for (int f = 1; f <= factors; ++f) {
    text += '\t';
    text += result.FactorNames[f];
  }
  text += "\r\n";
  for (int j = 1; j <= result.NumSamples; ++j) {
    AppendLine(text, {result.FileNames[j], result.Ions[j], result.Samples[j], result.Comments[j]});
    text.resize(text.size() - 2);  // the scores follow on the same line
    for (int f = 1; f <= factors; ++f) {
      text += '\t';
      text += NumberText(result.Scores[f][j]);
    }
    text += "\r\n";
  }
  return text;
}

// `factor` counts from 1 and is not checked here. The temporary strings in each cell list live
// until AppendLine returns, so its views stay valid.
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
  std::string text = "Variable";
  const int factors = result.FactorRows();
  for (int f = 1; f <= factors; ++f) {
    text += '\t';
    text += result.FactorNames[f];
  }
  text += "\r\n";
  for (int v = 1; v <= result.NumVars; ++v) {
    text += result.VarNames[v];
    for (int f = 1; f <= factors; ++f) {
      text += '\t';
      text += NumberText(result.Eigenvectors[f][v]);
    }
    text += "\r\n";
  }
  return text;
}

std::string EigenvaluesTable(const PcaResult& result) {
  const TVector percent = PercentOfVariance(result);
  const TVector cumulative = CumulativePercent(percent, result.NumVars);
  std::string text;
  AppendLine(text, {"Factor", "Eigenvalue", "% of variance", "Cumulative %"});
  for (int f = 1; f <= result.NumVars; ++f) {
    AppendLine(text, {result.FactorNames[f], NumberText(result.Eigenvalues[f]),
                      NumberText(percent[f]), NumberText(cumulative[f])});
  }
  return text;
}

void WriteResultTables(const PcaResult& result, const std::string& dir) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  const std::pair<const char*, std::string> files[] = {
      {"eigenvalues.tsv", EigenvaluesTable(result)},
      {"loadings.tsv", AllLoadingsTable(result)},
      {"scores.tsv", ScoresTable(result)},
  };
  for (const auto& [name, text] : files) {
    ReportFile file(folder + name);
    file.Write(text);
    file.Close();
  }
}

std::vector<int> LargestLoadings(const PcaResult& result, int factor, int count) {
  std::vector<int> order;
  for (int v = 1; v <= result.NumVars; ++v)
    order.push_back(v);
  const TVector& row = result.Eigenvectors[factor];
  // The stable sort keeps variables with equal magnitudes in their original order, so the choice
  // is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&row](int a, int b) { return std::fabs(row[a]) > std::fabs(row[b]); });
  // A negative count gives an empty list and one above NumVars gives all variables.
  order.resize(static_cast<size_t>(std::clamp(count, 0, result.NumVars)));
  return order;
}

// Shares the count between positive and negative loadings so that both ends of a factor are named.
// Loadings 0.9, 0.5, -0.8, 0.1 with count 3 give two positive and one negative, returned as
// variables 1, 3, 2.
std::vector<int> NamedLoadings(const PcaResult& result, int factor, int count) {
  const std::vector<int> order = LargestLoadings(result, factor, result.NumVars);
  const TVector& row = result.Eigenvectors[factor];
  std::vector<int> positive, negative;
  // Both lists inherit the falling magnitude of `order`, so their fronts are the largest of each
  // sign. A zero loading goes with the positive ones.
  for (int v : order)
    (row[v] < 0.0 ? negative : positive).push_back(v);
  const size_t wanted = static_cast<size_t>(std::clamp(count, 0, result.NumVars));
  const bool negativeLeads =
      !negative.empty() && (positive.empty() || -row[negative.front()] > row[positive.front()]);
  // An odd count gives its extra place to the sign with the largest loading; on a tie that is the
  // positive one.
  size_t fromNegative = negativeLeads ? (wanted + 1) / 2 : wanted / 2;
  fromNegative = std::min(fromNegative, negative.size());
  size_t fromPositive = std::min(wanted - fromNegative, positive.size());
  // Places the positive side cannot fill go back to the negative side: for 4 wanted with 1
  // positive and 6 negative, the split becomes 1 and 3.
  fromNegative = std::min(wanted - fromPositive, negative.size());
  std::vector<int> chosen(positive.begin(), positive.begin() + static_cast<long>(fromPositive));
  chosen.insert(chosen.end(), negative.begin(), negative.begin() + static_cast<long>(fromNegative));
  // Back into the order of magnitude, which is the order of `order`.
  std::vector<int> rank(static_cast<size_t>(result.NumVars) + 1);
  // Variable numbers start at 1, which is why `rank` has one entry more than NumVars.
  for (size_t i = 0; i < order.size(); ++i)
    rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
  std::sort(chosen.begin(), chosen.end(), [&rank](int a, int b) {
    return rank[static_cast<size_t>(a)] < rank[static_cast<size_t>(b)];
  });
  return chosen;
}

}  // namespace vantor
