// The files one vantor-pca run reads and may write, as one output set
// (analysis/output/output_set.h), planned from the options before the data are read:
// the data file and an applied model as inputs; the report, the tables, every
// plot file --plots may write and the saved model as members. The set's
// Check() then refuses the whole run before any work.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/output/output_set.h"
#include "cli/options.h"

namespace vantor {

// Where this run's files go.
struct RunOutputs {
  std::optional<std::string> reportPath;  // none: --apply without -o
  std::optional<OutputFolder> tables, plots;
};

RunOutputs OutputsOf(const Options& options);

// Plans the set; the caller checks it.
void PlanOutputs(const Options& options, const RunOutputs& where, OutputSet& set);

// The set's choices from the options: --no-wait, and a line on `out` while it waits.
OutputSetOptions OutputSetChoices(const Options& options, std::FILE* out);

// One line per planned file this run left as an earlier run wrote it.
void PrintLeftAlone(std::FILE* out, const std::vector<std::string>& paths);

}  // namespace vantor
