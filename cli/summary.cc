#include "cli/summary.h"

#include "analysis/compute/number_text.h"
#include "analysis/compute/variance_share.h"
#include "cli/name_list.h"
#include "cli/terminal_text.h"

namespace vantor {

namespace {

// Named variables by name; a tabbed read leaves many unnamed ones, which are counted.
std::string DescribeNames(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  NameList named;
  long long unnamed = 0;
  for (const std::string& name : names) {
    if (name.empty())
      ++unnamed;
    else if (named.Full())
      named.Count();
    else
      named.Add(EscapeForTerminal(name));
  }
  std::string text = named.Text();
  if (unnamed > 0) {
    if (!text.empty()) text += ", and ";
    text += std::to_string(unnamed) + (unnamed == 1 ? " unnamed variable" : " unnamed variables");
  }
  return text;
}

}  // namespace

void PrintSummary(std::FILE* out, const PcaResult& r, int varsRead,
                  const std::vector<Dropped>& dropped) {
  std::fprintf(out, "Report written to %s\n", EscapeForTerminal(r.ReportPath).c_str());
  std::fprintf(out, "Samples: %d; variables used: %d of %d read\n", r.NumSamples, r.NumVars,
               varsRead);
  for (const Dropped& d : dropped)
    std::fprintf(out, "Dropped by %s: %s\n", EscapeForTerminal(d.Step).c_str(),
                 DescribeNames(d.Names).c_str());
  if (r.NumVars == 0) return;
  const TVector percent = PercentOfVariance(r);
  const TVector cumulative = CumulativePercent(percent, r.NumVars);
  int shown = r.NumVars < kSummaryComponents ? r.NumVars : kSummaryComponents;
  if (!ScoresHaveOwnShares(r)) {
    // Uncentred eigenvalues share out the total sum of squares, not a variance.
    const bool uncentred = r.Preprocessing && !r.Preprocessing->method.centre;
    std::fprintf(out, "%-10s %14s %14s %14s\n", "Component", "Eigenvalue",
                 uncentred ? "% of sum sq." : "% of variance", "Cumulative %");
    for (int i = 1; i <= shown; ++i) {
      // "%14s" pads as "%14.4f" and "%14.2f" would.
      std::fprintf(out, "%-10s %14s %14s %14s\n", EscapeForTerminal(r.FactorNames[i]).c_str(),
                   FixedText(r.Eigenvalues[i], 4).c_str(), FixedText(percent[i], 2).c_str(),
                   FixedText(cumulative[i], 2).c_str());
    }
  } else {
    // The eigenvalues' shares are the correlation matrix's; the scores, of the
    // centred data, hold the variance in other shares, which a reader of a
    // scores plot needs. Both are named so that neither passes for the other.
    const TVector scores = PercentOfScoreVariance(r);
    const TVector scoresCumulative = CumulativePercent(scores, r.NumVars);
    std::fprintf(out, "%-10s %14s %21s %13s %24s %13s\n", "Component", "Eigenvalue",
                 "% of the correlation", "Cumulative %", "% of the score variance", "Cumulative %");
    for (int i = 1; i <= shown; ++i) {
      std::fprintf(out, "%-10s %14s %21s %13s %24s %13s\n",
                   EscapeForTerminal(r.FactorNames[i]).c_str(),
                   FixedText(r.Eigenvalues[i], 4).c_str(), FixedText(percent[i], 2).c_str(),
                   FixedText(cumulative[i], 2).c_str(), FixedText(scores[i], 2).c_str(),
                   FixedText(scoresCumulative[i], 2).c_str());
    }
  }
  if (shown < r.NumVars) std::fprintf(out, "(%d more in the report)\n", r.NumVars - shown);
}

void PrintReadNotes(std::FILE* out, const ReadNotes& notes) {
  for (const std::string& line : notes.Describe())
    std::fprintf(out, "Warning: %s\n", EscapeForTerminal(line).c_str());
}

}  // namespace vantor
