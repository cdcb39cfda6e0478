#include "cli/distributed_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "analysis/compute/analysis_plan.h"
#include "analysis/distributed/distributed_route.h"
#include "analysis/output/output_set.h"
#include "analysis/output/report.h"
#include "cli/analysis_outputs.h"
#include "cli/output_plan.h"
#include "cli/read_check.h"
#include "cli/run_choices.h"
#include "cli/run_data.h"
#include "cli/streaming_command.h"
#include "cli/summary.h"
#include "cli/terminal_progress.h"
#include "numeric/eigen_precise.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

constexpr int kExitNonConvergence = 3;

}  // namespace

int RunDistributedCommand(const Options& asked, char separator, RankGroup& group) {
  // Every rank reads in passes, whatever the table's size.
  Options options = asked;
  options.Streaming = true;
  const bool leader = group.Leader();
  const RunOutputs where = OutputsOf(options);
  std::optional<OutputSet> outputs;
  if (leader) {
    outputs.emplace(OutputSetChoices(options, stderr));
    PlanOutputs(options, where, *outputs);
    PlanImagingOutputs(options, where, *outputs);
    outputs->Check();
  }
  ReadOptions reading = ReadingOf(options, separator);
  const Progress progress = leader ? TerminalProgress(stderr) : Progress{};
  reading.progress = progress;
  DataSet data;
  data.DataPath = options.DataFile;
  const RunRead read = ReadRunData(options, reading, data, true);
  ReadNotes notes;
  const StreamedSource opened = OpenStreamedSource(options, read, reading, notes);
  SampleSource& source = *opened.source;
  RefuseUnusableRead(notes, options.DataFile);
  if (leader) {
    PrintReadNotes(stderr, notes);
    // An image's picked peaks, as the streaming command writes them.
    WriteImagingOutputs(options, where, DataSet{}, read, separator, *outputs);
  }

  PcaOptions pca = AnalysisChoices(options);
  pca.KeepData = false;  // the compact report
  const AnalysisPlan plan = Plan(pca, source.Samples(), source.Variables());
  PcaComputation computed;
  try {
    computed = RunDistributedRoute(group, source, plan.method, pca, progress);
  } catch (const NonConvergenceError&) {
    std::fprintf(stderr, "%s\n", kNonConvergenceMessage);
    return kExitNonConvergence;
  }
  if (!leader) return 0;

  PcaResult& result = computed.Result;
  result.DataPath = options.DataFile;
  result.ReportPath = *where.reportPath;
  result.PathNote = plan.note;
  WriteCompactReport(result, *where.reportPath, options.Components, progress, &*outputs);
  PlotFileOptions plot = options.Plot;
  if (options.PlotsDir) ResolvePlotColour(plot, result.DescriptorColumns);
  plot.Components = options.Components;
  std::FILE* summaryOut = *where.reportPath == kStandardOutputPath ? stderr : stdout;
  FinishAnalysisRun(options, where, *outputs,
                    FinishedAnalysis{&result, static_cast<int>(result.RawNames.size()),
                                     result.Dropped, plot, summaryOut});
  return 0;
}

}  // namespace vantor
