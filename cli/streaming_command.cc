#include "cli/streaming_command.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/compute/imaging_source.h"
#include "analysis/compute/text_table_source.h"
#include "analysis/run/streaming_run.h"
#include "cli/outlier_summary.h"
#include "cli/read_check.h"
#include "cli/summary.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

constexpr int kExitNonConvergence = 3;

void RefuseWhatNeedsTheTable(const Options& options, const std::string& why) {
  if (const char* held = OptionNeedingTheTable(options))
    throw EInvalidSetting(std::string(held) +
                          " needs the table held, and this run reads it in passes (" + why +
                          "); leave it out, or give a higher --memory-limit");
}

}  // namespace

StreamedSource OpenStreamedSource(const Options& options, const RunRead& read,
                                  const ReadOptions& reading, ReadNotes& notes) {
  StreamedSource opened;
  if (read.spectra) {
    opened.binning =
        std::make_unique<PeakTableChoices>(PeakTableChoices{read.peaks, options.Peaks->value});
    opened.source = std::make_unique<ImagingSampleSource>(*read.spectra, *opened.binning,
                                                          reading.progress, notes);
  } else {
    opened.source = std::make_unique<TextTableSource>(options.DataFile, reading, notes);
  }
  return opened;
}

int RunStreamingCommand(const Options& options, const RunOutputs& where, OutputSet& outputs,
                        const RunRead& read, const ReadOptions& reading, char separator,
                        std::FILE* summaryOut) {
  RefuseWhatNeedsTheTable(options, read.streamingReason);
  ReadNotes notes;
  const StreamedSource opened = OpenStreamedSource(options, read, reading, notes);
  const std::unique_ptr<SampleSource>& source = opened.source;
  RefuseUnusableRead(notes, options.DataFile);
  PrintReadNotes(stderr, notes);
  // The picked peaks' list; no peak table, which needs the table held.
  WriteImagingOutputs(options, where, DataSet{}, read, separator, outputs);

  StreamingRequest request;
  request.Pca.Analysis = options.Analysis;
  request.Pca.Decompose = options.Decompose;
  request.Pca.Components = options.Components;
  request.ReportPath = *where.reportPath;
  request.Tables = where.tables;
  request.OutlierComponents = options.ComponentCount();
  request.MemoryBudget = reading.memoryBudget;
  request.outputs = &outputs;
  request.progress = reading.progress;
  request.reason = read.streamingReason;
  StreamingOutcome outcome = RunStreaming(*source, request);
  if (outcome.Outcome == PcaOutcome::NonConvergence) {
    std::fprintf(stderr, "%s\n", kNonConvergenceMessage);
    return kExitNonConvergence;
  }
  PcaResult& result = outcome.Result;
  result.DataPath = options.DataFile;
  PrintLeftAlone(stderr, outputs.Commit());
  if (options.Quiet) return 0;
  PrintSummary(summaryOut, result, source->Variables(), result.Dropped);
  std::fprintf(summaryOut, "%s\n", result.PathNote.c_str());
  if (outcome.Components)
    PrintOutlierSummary(summaryOut, *outcome.Components, outcome.BeyondNames, outcome.Beyond,
                        outcome.BeyondMore);
  else
    PrintOutliersUnavailable(summaryOut, *outcome.OutliersUnavailable);
  return 0;
}

}  // namespace vantor
