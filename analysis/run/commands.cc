#include "analysis/run/commands.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "analysis/compute/large_pca.h"
#include "analysis/compute/prepare.h"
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

PreparedData RunPrepare(DataSet data, const PrepareChoice& choice, const std::string& step,
                        const Progress& progress) {
  const std::vector<std::string> before = NamesInUse(data);
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, choice.SDLimit,
              choice.LogTransform, progress);
  DroppedVariables dropped{step, DroppedNames(before, NamesInUse(data))};
  return {std::move(data), std::move(dropped)};
}

namespace {

bool BeyondClassic(const DataSet& data) {
  return data.NumVars > TabbedVarCapacity || data.NumSamples > TabbedSampleCapacity;
}

std::string PathNoteFor(const DataSet& data) {
  return "Analysis: " + std::to_string(data.NumSamples) + " samples x " +
         std::to_string(data.NumVars) + " variables is beyond the classic analysis (" +
         std::to_string(TabbedSampleCapacity) + " x " + std::to_string(TabbedVarCapacity) +
         "); ran the precise analysis with its choices (S.D. limit " +
         LimitText(kCalculateSDLimit) + ", unit variance, LAPACK decomposition)";
}

std::string ReportNoteFor(const DataSet& data) {
  const std::uint64_t mb = EstimateFullReportBytes(data.NumSamples, data.NumVars) >> 20;
  return "Report: compact (no input or scaled data); a full one would take about " +
         std::to_string(mb) + " MB, --report full asks for it";
}

// The large path: beyond the classic sizes, with no method or one the block-wise
// analysis takes.
bool TakesLargePath(const DataSet& data, const CalculateRequest& request) {
  return BeyondClassic(data) && (!request.Pca.Analysis || LeanMethod(*request.Pca.Analysis));
}

PcaComputation Compute(const DataSet& data, const CalculateRequest& request, ReportLayout layout,
                       std::optional<DataSet>& prepared, std::vector<DroppedVariables>& dropped,
                       std::string& pathNote) {
  const Progress& progress = request.progress;
  if (TakesLargePath(data, request)) {
    // The classic Jacobi takes at most 300 variables and the classic layout a
    // few hundred thousand values; a larger table gets the precise analysis,
    // with the classic choices unless a method was asked for. The data set is
    // only read, as a method run reads it.
    Method method;
    if (request.Pca.Analysis) {
      method = *request.Pca.Analysis;
    } else {
      method.sdLimit = kCalculateSDLimit;
      pathNote = PathNoteFor(data);
    }
    return ComputeLargePca(data, method, request.Pca.Components, layout == ReportLayout::Full,
                           progress);
  }
  progress.Check(ProgressStage::Statistics, 0.0);
  if (request.Pca.Analysis) {
    PcaComputation computed = ComputePca(data, request.Pca, progress);
    progress.Check(ProgressStage::Decomposition, 1.0);
    return computed;
  }
  // The classic path prepares a copy of its few values (at most 300 x 1000, a
  // copy costs nothing beside the analysis), which the caller adopts.
  PreparedData ready =
      RunPrepare(data, PrepareChoice{kCalculateSDLimit, false}, CalculateStepName(), progress);
  prepared = std::move(ready.Data);
  dropped.push_back(std::move(ready.Dropped));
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
  const ReportLayout layout = ChooseReportLayout(request.Report, data.NumSamples, data.NumVars);
  const std::string reportNote =
      request.Report == ReportLayout::Automatic && layout == ReportLayout::Compact
          ? ReportNoteFor(data)
          : std::string();
  // A method run filters with its own rule, after its normalisation and
  // transform; only the classic path prepares at the fixed limit first.
  std::optional<DataSet> prepared;
  std::vector<DroppedVariables> dropped;
  std::string pathNote;
  CalculateOutcome outcome;
  try {
    static_cast<PcaComputation&>(outcome) =
        Compute(data, request, layout, prepared, dropped, pathNote);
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
  outcome.Result.PathNote = std::move(pathNote);
  outcome.Result.ReportNote = reportNote;
  dropped.insert(dropped.end(), outcome.Result.Dropped.begin(), outcome.Result.Dropped.end());
  outcome.Result.Dropped = std::move(dropped);
  return outcome;
}

}  // namespace vantor
