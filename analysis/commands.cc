#include "analysis/commands.h"

#include <cstdio>
#include <vector>

#include "analysis/prepare.h"
#include "analysis/report.h"
#include "analysis/report_path.h"
#include "analysis/report_target.h"

namespace vantor {

namespace {

std::vector<std::string> NamesInUse(const DataSet& data) {
  if (data.VarNames.empty()) return {};
  return std::vector<std::string>(data.VarNames.begin() + 1,
                                  data.VarNames.begin() + 1 + data.NumVars);
}

// The names among `before` that are missing from `after`, which keeps the rest in order.
std::vector<std::string> DroppedNames(const std::vector<std::string>& before,
                                      const std::vector<std::string>& after) {
  std::vector<std::string> dropped;
  std::size_t j = 0;
  for (const std::string& name : before) {
    if (j < after.size() && after[j] == name)
      ++j;
    else
      dropped.push_back(name);
  }
  return dropped;
}

std::string LimitText(double limit) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", limit);
  return text;
}

}  // namespace

std::string PrepareStepName(const PrepareChoice& choice) {
  return "Prepare data (S.D. limit " + LimitText(choice.SDLimit) +
         (choice.LogTransform ? ", log transform)" : ")");
}

std::string CalculateStepName() {
  return "Calculate (S.D. limit " + LimitText(kCalculateSDLimit) + ")";
}

DroppedVariables RunPrepare(DataSet& data, const PrepareChoice& choice, const std::string& step) {
  const std::vector<std::string> before = NamesInUse(data);
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, choice.SDLimit,
              choice.LogTransform);
  return {step, DroppedNames(before, NamesInUse(data))};
}

PcaComputation RunCalculate(DataSet& data, const CalculateRequest& request) {
  const std::string reportPath = request.ReportPath.value_or(ReportPathFor(data.DataPath));
  CheckReportTarget(data.DataPath, reportPath);
  data.ReportPath = reportPath;
  // A method run filters with its own rule, after its normalisation and
  // transform; only the classic path prepares at the fixed limit first.
  std::vector<DroppedVariables> dropped;
  if (!request.Pca.Analysis)
    dropped.push_back(
        RunPrepare(data, PrepareChoice{kCalculateSDLimit, false}, CalculateStepName()));
  PcaComputation computed = ComputePca(data, request.Pca);
  if (computed.Outcome != PcaOutcome::Converged) return computed;
  WriteReport(computed.Result, data.ReportPath);
  computed.Result.ReportPath = data.ReportPath;
  dropped.insert(dropped.end(), computed.Result.Dropped.begin(), computed.Result.Dropped.end());
  computed.Result.Dropped = std::move(dropped);
  return computed;
}

}  // namespace vantor
