#include "cli/apply_summary.h"

#include "cli/name_list.h"
#include "cli/outlier_summary.h"
#include "cli/terminal_text.h"

namespace vantor {

std::string ApplySummaryText(const SavedModel& model, const ApplyResult& result,
                             const std::string& modelPath, const std::string& dataPath) {
  std::string text = "Model: " + EscapeForTerminal(modelPath) + " (" +
                     EscapeForTerminal(model.program) + ", " + std::to_string(model.sampleCount) +
                     " samples, " + std::to_string(model.preprocessing.names.size()) +
                     " variables used)\n";
  text += "Samples scored: " + std::to_string(result.NumSamples) + " of " +
          EscapeForTerminal(dataPath) + "\n";
  text += ComponentsLine(result.Components);
  if (!result.OutliersNote.empty())
    return text + "T\xC2\xB2 and Q: not available (" + result.OutliersNote + ")\n";
  text += LimitsLines("Limits for new samples (99 %)", result.Outliers.limits);
  text += BeyondLine(result.FileNames, result.Outliers);
  return text;
}

std::string IgnoredNotice(const std::vector<std::string>& ignored) {
  NameList list;
  for (const std::string& name : ignored) {
    if (name.empty()) continue;
    if (list.Full())
      list.Count();
    else
      list.Add(EscapeForTerminal(name));
  }
  return list.Items() == 0
             ? ""
             : "Notice: variables the model does not use, ignored: " + list.Text() + "\n";
}

}  // namespace vantor
