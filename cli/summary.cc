#include "cli/summary.h"

#include "analysis/compute/variance_share.h"
#include "cli/terminal_text.h"

namespace vantor {

namespace {

// Named variables by name; a tabbed read leaves many unnamed ones, which are counted.
std::string DescribeNames(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string text;
  int unnamed = 0;
  for (const std::string& name : names) {
    if (name.empty()) {
      ++unnamed;
      continue;
    }
    if (!text.empty()) text += ", ";
    text += EscapeForTerminal(name);
  }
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
    std::fprintf(out, "%-10s %14s %14s %14s\n", "Component", "Eigenvalue", "% of variance",
                 "Cumulative %");
    for (int i = 1; i <= shown; ++i) {
      std::fprintf(out, "%-10s %14.4f %14.2f %14.2f\n", EscapeForTerminal(r.FactorNames[i]).c_str(),
                   r.Eigenvalues[i], percent[i], cumulative[i]);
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
      std::fprintf(out, "%-10s %14.4f %21.2f %13.2f %24.2f %13.2f\n",
                   EscapeForTerminal(r.FactorNames[i]).c_str(), r.Eigenvalues[i], percent[i],
                   cumulative[i], scores[i], scoresCumulative[i]);
    }
  }
  if (shown < r.NumVars) std::fprintf(out, "(%d more in the report)\n", r.NumVars - shown);
}

void PrintReadNotes(std::FILE* out, const ReadNotes& notes) {
  for (const std::string& line : notes.Describe())
    std::fprintf(out, "Warning: %s\n", EscapeForTerminal(line).c_str());
}

}  // namespace vantor
