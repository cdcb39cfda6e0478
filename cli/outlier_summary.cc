#include "cli/outlier_summary.h"

#include <cmath>

#include "analysis/compute/number_text.h"
#include "cli/name_list.h"
#include "cli/terminal_text.h"

namespace vantor {

namespace {

constexpr const char* kT2 = "T\xC2\xB2";

std::string Short(double value) {
  if (std::isnan(value)) return "not defined";
  return GeneralText(value, 4);  // "%.4g"
}

}  // namespace

std::string ComponentsLine(const ComponentChoice& components) {
  return "Components kept: " + std::to_string(components.count) + " (" + components.rule + ")\n";
}

std::string LimitsLines(const std::string& label, const OutlierLimits& limits) {
  std::string text =
      label + ": " + kT2 + " " + Short(limits.t2At99) + ", Q " + Short(limits.qAt99) + "\n";
  for (const std::string& note : limits.notes)
    text += "Note: " + EscapeForTerminal(note) + "\n";
  return text;
}

std::string BeyondLine(const TStrVector& fileNames, const OutlierTable& table, long long more) {
  NameList list;
  for (std::size_t i = 0; i < table.flags.size(); ++i) {
    const SampleFlags& f = table.flags[i];
    if (!f.t2Above99 && !f.qAbove99) continue;
    if (list.Full()) {
      list.Count();
      continue;
    }
    const Eigen::Index row = static_cast<Eigen::Index>(i);
    const std::size_t j = i + 1;
    const std::string name = j < fileNames.size() && !fileNames[j].empty()
                                 ? EscapeForTerminal(fileNames[j])
                                 : "sample " + std::to_string(j);
    std::string why;
    if (f.t2Above99)
      why = std::string(kT2) + " " + Short(table.t2(row)) + " > " + Short(table.limits.t2At99);
    if (f.qAbove99)
      why += (why.empty() ? "" : ", ") + std::string("Q ") + Short(table.q(row)) + " > " +
             Short(table.limits.qAt99);
    list.Add(name + " (" + why + ")");
  }
  list.Count(more);
  return "Beyond the 99 % limits: " + (list.Items() == 0 ? std::string("none") : list.Text()) +
         "\n";
}

void PrintOutlierSummary(std::FILE* out, const ComponentChoice& components,
                         const TStrVector& fileNames, const OutlierTable& table, long long more) {
  std::fputs(ComponentsLine(components).c_str(), out);
  std::fputs(LimitsLines("Limits (99 %, the model's own samples)", table.limits).c_str(), out);
  std::fputs(BeyondLine(fileNames, table, more).c_str(), out);
}

void PrintOutliersUnavailable(std::FILE* out, const std::string& reason) {
  std::fprintf(out, "%s and Q: not available (%s)\n", kT2, EscapeForTerminal(reason).c_str());
}

}  // namespace vantor
