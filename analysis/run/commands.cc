#include "analysis/run/commands.h"

#include <optional>
#include <vector>

#include "analysis/compute/large_pca.h"
#include "analysis/compute/number_text.h"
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

DroppedVariables RunPrepare(DataSet& data, const PrepareChoice& choice, const std::string& step,
                            const Progress& progress) {
  const std::vector<std::string> before = NamesInUse(data);
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, choice.SDLimit,
              choice.LogTransform, progress);
  return {step, DroppedNames(before, NamesInUse(data))};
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

PcaComputation Compute(DataSet& data, const CalculateRequest& request, ReportLayout layout,
                       std::vector<DroppedVariables>& dropped, std::string& pathNote) {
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
  dropped.push_back(
      RunPrepare(data, PrepareChoice{kCalculateSDLimit, false}, CalculateStepName(), progress));
  progress.Check(ProgressStage::Decomposition, 0.0);
  PcaComputation computed = ComputePca(data, request.Pca);
  progress.Check(ProgressStage::Decomposition, 1.0);
  return computed;
}

}  // namespace

bool CalculateChangesData(const DataSet& data, const CalculateRequest& request) {
  return !request.Pca.Analysis && !TakesLargePath(data, request);
}

PcaComputation RunCalculate(DataSet& data, const CalculateRequest& request) {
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
  // The classic path prepares in place; a cancel after that, up to the rename of
  // the report, puts the data set back (at most 300 x 1000 values, a copy costs
  // nothing beside the analysis).
  std::optional<DataSet> before;
  if (request.progress.callback && CalculateChangesData(data, request)) before = data;
  // A method run filters with its own rule, after its normalisation and
  // transform; only the classic path prepares at the fixed limit first.
  std::vector<DroppedVariables> dropped;
  std::string pathNote;
  const std::string earlierReportPath = data.ReportPath;
  data.ReportPath = reportPath;
  PcaComputation computed;
  try {
    computed = Compute(data, request, layout, dropped, pathNote);
    if (computed.Outcome != PcaOutcome::Converged) return computed;
    // Until the report is renamed into place a cancel changes nothing: the
    // writer drops its temporary file and the old report stays.
    request.progress.Check(ProgressStage::Writing, 0.0);
    if (layout == ReportLayout::Compact)
      WriteCompactReport(computed.Result, data.ReportPath, request.Pca.Components, request.progress,
                         outputs);
    else
      WriteReport(computed.Result, data.ReportPath, request.progress, outputs);
    if (own) own->Commit();
  } catch (const ECancelled&) {
    if (before)
      data = std::move(*before);
    else
      data.ReportPath = earlierReportPath;
    throw;
  }
  computed.Result.ReportPath = data.ReportPath;
  computed.Result.DataPath = data.DataPath;
  computed.Result.PathNote = std::move(pathNote);
  computed.Result.ReportNote = reportNote;
  dropped.insert(dropped.end(), computed.Result.Dropped.begin(), computed.Result.Dropped.end());
  computed.Result.Dropped = std::move(dropped);
  return computed;
}

}  // namespace vantor
