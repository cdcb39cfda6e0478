// The data a vantor-pca run analyses or scores: a table file through the
// readers, or an imaging file binned into its peak table, and the files an
// imaging run writes beside the others: the peak table (--peak-table) and,
// for auto peaks with --tables, the picked list as peaks.txt, to be edited
// and given back with --peaks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/output/output_set.h"
#include "cli/options.h"
#include "cli/output_plan.h"
#include "data/dataset.h"
#include "data/imaging/peaks.h"
#include "data/read_notes.h"
#include "data/readers.h"
#include "data/spectra.h"

namespace vantor {

inline constexpr const char* kPeakListName = "peaks.txt";

struct RunRead {
  ReadNotes notes;
  bool imaging = false;
  std::vector<Peak> peaks;  // an imaging run's variables, in order
  // The streaming path (cli/streaming_command.h): nothing was read into the
  // data set; why, and an imaging run's spectra, open.
  bool streaming = false;
  std::string streamingReason;
  std::unique_ptr<SpectrumSource> spectra;
};

// Fills `data` (its DataPath set by the caller) as the options say; with
// --streaming, or for a table beyond the memory budget (EMemoryBudget from the
// read, which changes nothing, or an image's spectra x peaks), it reads
// nothing and says the streaming path is to be taken (`mayStream`; otherwise
// the budget is refused as the readers refuse it).
RunRead ReadRunData(const Options& options, const ReadOptions& reading, DataSet& data,
                    bool mayStream = false);

// The imaging run's own inputs and outputs, for the run's plan.
void PlanImagingOutputs(const Options& options, const RunOutputs& where, OutputSet& set);

// Writes them into the set, with `separator` in the table's numbers so that a
// read with the same separator gives the table back.
void WriteImagingOutputs(const Options& options, const RunOutputs& where, const DataSet& data,
                         const RunRead& read, char separator, OutputSet& set);

}  // namespace vantor
