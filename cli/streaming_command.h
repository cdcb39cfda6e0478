// The vantor-pca run of the streaming path: a table beyond the memory budget,
// or any with --streaming, read in passes and never held
// (analysis/run/streaming_run.h). The source is the data file read a block at
// a time (analysis/compute/text_table_source.h) or an image's spectra binned
// a block at a time (analysis/compute/imaging_source.h), the read notes shown
// as for a run in memory; then the analysis, the report (the compact one),
// the tables (and an imaging run's picked peaks, peaks.txt), the summary with
// one line that says the streaming path ran.
// What needs the table held (--plots, --save-model, --peak-table, --report
// full) is refused before any pass (EInvalidSetting). Returns the exit status.
#pragma once

#include <cstdio>
#include <memory>

#include "analysis/compute/sample_source.h"
#include "analysis/output/output_set.h"
#include "cli/options.h"
#include "cli/output_plan.h"
#include "cli/run_data.h"
#include "data/imaging/peak_table.h"
#include "data/readers.h"

namespace vantor {

// The data file's source of samples read in passes: its text a block at a
// time, or an image's spectra (RunRead::spectra) binned a block at a time; what
// the read notes goes into `notes`. The binning choices live beside the source.
struct StreamedSource {
  std::unique_ptr<PeakTableChoices> binning;
  std::unique_ptr<SampleSource> source;
};
StreamedSource OpenStreamedSource(const Options& options, const RunRead& read,
                                  const ReadOptions& reading, ReadNotes& notes);

int RunStreamingCommand(const Options& options, const RunOutputs& where, OutputSet& outputs,
                        const RunRead& read, const ReadOptions& reading, char separator,
                        std::FILE* summaryOut);

}  // namespace vantor
