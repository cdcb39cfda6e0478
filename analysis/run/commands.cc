#include "analysis/run/commands.h"

#include <optional>
#include <vector>

#include "analysis/compute/analysis_plan.h"
#include "analysis/compute/number_text.h"
#include "analysis/compute/prepare.h"
#include "analysis/compute/preprocess.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report.h"
#include "analysis/output/report_path.h"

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
  return GeneralText(limit, 6);  // "%g"
}

}  // namespace

std::string PrepareStepName(const PrepareChoice& choice) {
  return "Prepare data (S.D. limit " + LimitText(choice.SDLimit) +
         (choice.LogTransform ? ", log transform)" : ")");
}

std::string CalculateStepName() {
  return "Calculate (S.D. limit " + LimitText(kCalculateSDLimit) + ")";
}

PreparedData RunPrepare(DataSet data, const PrepareChoice& choice, const std::string& step,
                        const Progress& progress) {
  const std::vector<std::string> before = NamesInUse(data);
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, choice.SDLimit,
              choice.LogTransform, progress);
  DroppedVariables dropped{step, DroppedNames(before, NamesInUse(data))};
  return {std::move(data), std::move(dropped)};
}

namespace {

std::string ReportNoteFor(const DataSet& data, const PcaOptions& options) {
  const std::uint64_t mb = EstimateFullReportBytes(ReportShapeOf(data, options)) >> 20;
  return "Report: compact (no input or scaled data); a full one would take about " +
         std::to_string(mb) + " MB, --report full asks for it";
}

bool TakesPipeline(const DataSet& data, const CalculateRequest& request) {
  return Plan(request.Pca, data.NumSamples, data.NumVars).route != AnalysisRoute::Classic;
}

PcaComputation Compute(const DataSet& data, const CalculateRequest& request, ReportLayout layout,
                       std::optional<DataSet>& prepared, std::vector<DroppedVariables>& dropped) {
  const Progress& progress = request.progress;
  if (TakesPipeline(data, request)) {
    // The pipeline plans its own route and only reads the data set; a method
    // filters with its own rule, after its normalisation and transform.
    PcaOptions options = request.Pca;
    options.KeepData = layout == ReportLayout::Full;
    PcaComputation computed = ComputePca(data, options, progress);
    progress.Check(ProgressStage::Decomposition, 1.0);
    return computed;
  }
  // An empty data set (Calculate before any read) has its report of nothing, as
  // the classic program wrote it; a table of samples is analysed only when it
  // has two samples and two variables to analyse.
  const bool empty = data.NumSamples == 0 && data.NumVars == 0;
  if (!empty) CheckTableSize(data.NumSamples, data.NumVars);
  // The classic path prepares a copy of its few values (at most 300 x 1000, a
  // copy costs nothing beside the analysis), which the caller adopts.
  PreparedData ready =
      RunPrepare(data, PrepareChoice{kCalculateSDLimit, false}, CalculateStepName(), progress);
  prepared = std::move(ready.Data);
  dropped.push_back(std::move(ready.Dropped));
  if (!empty && prepared->NumVars < 2)
    throw PreprocessError(
        std::string(prepared->NumVars == 1 ? "Only one variable is" : "No variable is") +
        " left to analyse after " + CalculateStepName() + ": an analysis needs at least two");
  progress.Check(ProgressStage::Decomposition, 0.0);
  PcaComputation computed = ComputePca(*prepared, request.Pca);
  progress.Check(ProgressStage::Decomposition, 1.0);
  return computed;
}

}  // namespace

CalculateOutcome RunCalculate(const DataSet& data, const CalculateRequest& request) {
  const std::string reportPath = request.ReportPath.value_or(ReportPathFor(data.DataPath));
  // Alone, the report is a set of its own, checked before any work; a caller's
  // set was checked by the caller, and puts the report in place with the rest.
  std::optional<OutputSet> own;
  OutputSet* outputs = request.outputs;
  if (outputs == nullptr) {
    OutputSetOptions waiting;
    waiting.progress = request.progress;
    outputs = &own.emplace(std::move(waiting));
    outputs->AddInput(data.DataPath, "data file");
    outputs->Plan(reportPath, OutputRole::Report);
    outputs->Check();
  }
  const ReportLayout layout = ChooseReportLayout(request.Report, ReportShapeOf(data, request.Pca));
  const std::string reportNote =
      request.Report == ReportLayout::Automatic && layout == ReportLayout::Compact
          ? ReportNoteFor(data, request.Pca)
          : std::string();
  // A method run filters with its own rule, after its normalisation and
  // transform; only the classic path prepares at the fixed limit first.
  std::optional<DataSet> prepared;
  std::vector<DroppedVariables> dropped;
  CalculateOutcome outcome;
  try {
    static_cast<PcaComputation&>(outcome) = Compute(data, request, layout, prepared, dropped);
    if (prepared) prepared->ReportPath = reportPath;
    if (outcome.Outcome != PcaOutcome::Converged) {
      outcome.Prepared = std::move(prepared);
      return outcome;
    }
    // Until the report is renamed into place a cancel changes nothing: the
    // writer drops its temporary file and the old report stays.
    request.progress.Check(ProgressStage::Writing, 0.0);
    if (layout == ReportLayout::Compact)
      WriteCompactReport(outcome.Result, reportPath, request.Pca.Components, request.progress,
                         outputs);
    else
      WriteReport(outcome.Result, reportPath, request.progress, outputs);
    if (own) own->Commit();
  } catch (const ECancelled&) {
    throw;
  } catch (...) {
    if (prepared && request.keepOnFailure) {
      prepared->ReportPath = reportPath;
      request.keepOnFailure(std::move(*prepared));
    }
    throw;
  }
  outcome.Prepared = std::move(prepared);
  outcome.Result.ReportPath = reportPath;
  outcome.Result.DataPath = data.DataPath;
  outcome.Result.ReportNote = reportNote;
  dropped.insert(dropped.end(), outcome.Result.Dropped.begin(), outcome.Result.Dropped.end());
  outcome.Result.Dropped = std::move(dropped);
  return outcome;
}

}  // namespace vantor
