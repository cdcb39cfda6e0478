// vantor-pca: the window's three commands on one file, without a display.
//
// Read data, then Prepare data when --sd-limit or --log asks for it on the
// classic path (a method run's --sd-limit is its own filter), then Calculate
// (the classic path's own preparation at 0.01, then the analysis and the report),
// then T² and Q of the samples when the result gives them a meaning, and the
// saved model when --save-model asks. With --apply MODEL: the model, then the
// data file, scored on the model; no analysis and no report. An imaging file
// (NAME.imzML) is read as its peak table (cli/run_data.h), then the same.
// With --distributed (a build with -DVANTOR_MPI=ON, under mpirun) every rank
// reads the data file and analyses its share of the samples through the
// distributed route (analysis/distributed); rank 0 alone plans, checks and
// writes the outputs and prints the summary, the other ranks only their own
// errors, prefixed "rank N: ". A build without MPI refuses --distributed.
// Exit status: 0 report written (or model applied), 1 error (its message on
// standard error, as the window shows it), 2 usage error, 3 no convergence of
// the eigen-decomposition.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/result_outliers.h"
#include "analysis/models/applied_model.h"
#include "analysis/models/applied_result.h"
#include "analysis/models/apply_model.h"
#include "analysis/models/model_file.h"
#include "analysis/models/regions_file.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report_writer.h"
#include "analysis/output/result_tables.h"
#include "analysis/output/table_file.h"
#include "analysis/run/commands.h"
#include "analysis/run/process_setup.h"
#include "cli/analysis_outputs.h"
#include "cli/apply_summary.h"
#include "cli/options.h"
#include "cli/outlier_summary.h"
#include "cli/output_plan.h"
#include "cli/plot_files_loader.h"
#include "cli/read_check.h"
#include "cli/run_choices.h"
#include "cli/run_data.h"
#include "cli/runtime_folder.h"
#include "cli/streaming_command.h"
#include "cli/summary.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "data/readers.h"
#include "data/regional.h"
#include "numeric/errors.h"
#if VANTOR_MPI
#include "analysis/distributed/rank_group.h"
#include "cli/distributed_command.h"
#endif

namespace vantor {

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNonConvergence = 3;

int Run(const Options& options, char separator) {
  DataSet data;
  data.DataPath = options.DataFile;
  // Every file the run may write is checked before the read: none may replace a
  // file the run reads or another of them, nor go into something that is not a
  // file; all are put in place together at the end, or none.
  const RunOutputs where = OutputsOf(options);
  OutputSet outputs(OutputSetChoices(options, stderr));
  PlanOutputs(options, where, outputs);
  PlanImagingOutputs(options, where, outputs);
  outputs.Check();
  // A regions file that cannot be used stops the run before the data are read.
  std::optional<std::vector<Region>> regions;
  if (options.RegionsPath) regions = LoadRegions(*options.RegionsPath);
  // With the report on standard output the summary goes to standard error.
  std::FILE* summaryOut = *where.reportPath == kStandardOutputPath ? stderr : stdout;
  ReadOptions reading = ReadingOf(options, separator);
  const Progress progress = TerminalProgress(stderr);
  reading.progress = progress;
  const RunRead read = ReadRunData(options, reading, data, true);
  if (read.streaming)
    return RunStreamingCommand(options, where, outputs, read, reading, separator, summaryOut);
  RefuseUnusableRead(read.notes, data.DataPath);
  PrintReadNotes(stderr, read.notes);
  WriteImagingOutputs(options, where, data, read, separator, outputs);
  if (regions) AddRegionColumn(*regions, *options.RegionsPath, data);
  // A tabbed read keeps room for more variables than the file names; a method
  // run counts only the file's own (the result's RawNames), as it analyses only those.
  int varsRead = data.NumVars;
  PlotFileOptions plot = options.Plot;
  if (options.PlotsDir) ResolvePlotColour(plot, data.DescriptorColumns);
  plot.Components = options.Components;

  std::vector<DroppedVariables> dropped;
  if (options.RunsPrepare()) {
    const PrepareChoice choice{options.SdLimit.value_or(kCalculateSDLimit), options.LogTransform};
    PreparedData prepared = RunPrepare(std::move(data), choice, PrepareStepName(choice));
    data = std::move(prepared.Data);
    dropped.push_back(std::move(prepared.Dropped));
  }

  CalculateRequest request;
  request.Pca = AnalysisChoices(options);
  request.ReportPath = where.reportPath;
  request.Report = options.Report;
  request.progress = progress;
  // The report is synced on a thread of the set while the tables are formatted,
  // and put in place with them.
  request.outputs = &outputs;
  const CalculateOutcome computed = RunCalculate(data, request);
  if (computed.Outcome == PcaOutcome::NonConvergence) {
    std::fprintf(stderr, "%s\n", kNonConvergenceMessage);
    return kExitNonConvergence;
  }
  const PcaResult& result = computed.Result;
  if (result.Preprocessing) varsRead = static_cast<int>(result.RawNames.size());
  dropped.insert(dropped.end(), result.Dropped.begin(), result.Dropped.end());
  FinishAnalysisRun(options, where, outputs,
                    FinishedAnalysis{&result, varsRead, std::move(dropped), plot, summaryOut});
  return 0;
}

// The model is read first: a file that is not a model stops the run before the
// data are read and before anything is written.
int RunApply(const Options& options, char separator) {
  const std::string& modelPath = *options.ApplyModelPath;
  const RunOutputs where = OutputsOf(options);
  OutputSet outputs(OutputSetChoices(options, stderr));
  PlanOutputs(options, where, outputs);
  PlanImagingOutputs(options, where, outputs);
  outputs.Check();
  const SavedModel model = LoadModel(modelPath);
  DataSet data;
  data.DataPath = options.DataFile;
  const ReadOptions reading = ReadingOf(options, separator);
  const RunRead read = ReadRunData(options, reading, data);
  RefuseUnusableRead(read.notes, data.DataPath);
  PrintReadNotes(stderr, read.notes);
  WriteImagingOutputs(options, where, data, read, separator, outputs);

  PlotFileOptions plot = options.Plot;
  if (options.PlotsDir) ResolvePlotColour(plot, data.DescriptorColumns);
  const ApplyResult applied = ApplySavedModel(model, data);
  std::fputs(IgnoredNotice(applied.Ignored).c_str(), stderr);
  const std::string summary = ApplySummaryText(model, applied, modelPath, data.DataPath);
  if (where.tables) WriteAppliedTables(applied, *where.tables, &outputs);
  if (where.plots) {
    AppliedFigures figures = AppliedAsResult(model, applied);
    figures.result.DataPath = data.DataPath;
    figures.result.DescriptorColumns = data.DescriptorColumns;
    figures.result.Image = data.Image;
    plot.Applied = true;
    plot.AppliedOutliers = figures.outliers ? &*figures.outliers : nullptr;
    plot.AppliedUnavailable = figures.outliersUnavailable;
    const std::optional<AppliedModel> own = ModelSamplesOf(model);
    plot.ModelSamples = own ? &*own : nullptr;
    plot.SamplesName = std::filesystem::path(data.DataPath).filename().string();
    for (const auto& [name, bytes] : DrawPlotFilesByModule(figures.result, plot))
      outputs.Write(where.plots->PathOf(name), bytes);
  }
  if (where.reportPath) {
    ReportFile file(*where.reportPath);
    file.Write(summary);
    file.Close(&outputs);
  }
  PrintLeftAlone(stderr, outputs.Commit());
  const bool summaryIsReport = where.reportPath && *where.reportPath == kStandardOutputPath;
  if (!options.Quiet && !summaryIsReport) std::fputs(summary.c_str(), stdout);
  return 0;
}

}  // namespace

}  // namespace vantor

using namespace vantor;

int main(int argc, char** argv) {
  SetUpProcess();
  char regional = RegionalDecimalSeparator();
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vantor-pca: %s (try \"vantor-pca --help\")\n",
                 EscapeForTerminal(e.what()).c_str());
    return kExitUsage;
  }
  if (options.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("vantor-pca %s\n", VANTOR_VERSION);
    return 0;
  }
#if VANTOR_MPI
  std::optional<RankGroup> ranks;
  if (options.Distributed) ranks.emplace(argc, argv);
  // This rank's error, shown by this rank; another rank's failure only by rank 0.
  const auto failed = [&](const std::string& message, bool ownFailure) {
    if (!ranks) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return;
    }
    ranks->AgreeFailure();
    if (ownFailure || ranks->Leader())
      std::fprintf(stderr, "%s%s\n", ranks->MessagePrefix().c_str(), message.c_str());
  };
#else
  if (options.Distributed) {
    std::fprintf(stderr,
                 "vantor-pca: this vantor-pca was built without MPI; configure it with "
                 "-DVANTOR_MPI=ON to run --distributed\n");
    return kExitUsage;
  }
  const auto failed = [](const std::string& message, bool) {
    std::fprintf(stderr, "%s\n", message.c_str());
  };
#endif
  // Set up before the plotting module loads Qt, which reads it once.
  std::optional<PrivateRuntimeFolder> runtimeFolder;
  if (options.PlotsDir) runtimeFolder.emplace();
  try {
    const char separator = options.DecimalSeparator.value_or(regional);
#if VANTOR_MPI
    const int status = ranks                    ? RunDistributedCommand(options, separator, *ranks)
                       : options.ApplyModelPath ? RunApply(options, separator)
                                                : Run(options, separator);
#else
    const int status =
        options.ApplyModelPath ? RunApply(options, separator) : Run(options, separator);
#endif
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s\n", AsShown("Cannot write the summary").c_str());
      return kExitError;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // The report is written whole or not at all, so nothing is left behind.
    failed(AsShown("Not enough memory for this analysis"), true);
    return kExitError;
#if VANTOR_MPI
  } catch (const RankFailure& e) {
    failed(EscapeForTerminal(AsShown(e.what())), false);
    return kExitError;
#endif
  } catch (const std::exception& e) {
    failed(EscapeForTerminal(AsShown(e.what())), true);
    return kExitError;
  }
}
