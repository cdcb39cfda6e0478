// vantor-pca: the window's three commands on one file, without a display.
//
// Read data, then Prepare data when --sd-limit or --log asks for it, then
// Calculate (its own preparation at 0.01, then the analysis and the report).
// Exit status: 0 report written, 1 error (its message on standard error, as the
// window shows it), 2 usage error, 3 no convergence of the eigen-decomposition.

#include <clocale>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analysis/commands.h"
#include "analysis/report_path.h"
#include "analysis/report_target.h"
#include "analysis/result_tables.h"
#include "cli/options.h"
#include "cli/plot_files_loader.h"
#include "cli/runtime_folder.h"
#include "cli/summary.h"
#include "cli/terminal_text.h"
#include "data/readers.h"
#include "data/regional.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNonConvergence = 3;

int Run(const Options& options, char separator) {
  DataSet data;
  data.DataPath = options.DataFile;
  // Refused before the read: a report that would replace its own data file, or a
  // path that is no regular file (a FIFO would block after the whole analysis).
  CheckReportTarget(data.DataPath, options.ReportPath.value_or(ReportPathFor(data.DataPath)));
  ReadOptions reading;
  reading.decimalSeparator = separator;
  reading.memoryBudget = options.MemoryLimit.value_or(0);
  const ReadNotes notes = ReadDataFile(data, reading);
  PrintReadNotes(stderr, notes);
  const int varsRead = data.NumVars;

  std::vector<DroppedVariables> dropped;
  if (options.RunsPrepare()) {
    const PrepareChoice choice{options.SdLimit.value_or(kCalculateSDLimit), options.LogTransform};
    dropped.push_back(RunPrepare(data, choice, PrepareStepName(choice)));
  }

  CalculateRequest request;
  request.Pca.NormaliseSD = options.NormaliseSD;
  request.Pca.Analysis = options.Analysis;
  request.Pca.Components = options.Components;
  request.ReportPath = options.ReportPath;
  PcaComputation computed = RunCalculate(data, request);
  if (computed.Outcome == PcaOutcome::NonConvergence) {
    std::fprintf(stderr, "%s\n", kNonConvergenceMessage);
    return kExitNonConvergence;
  }
  const PcaResult& result = computed.Result;
  dropped.insert(dropped.end(), result.Dropped.begin(), result.Dropped.end());
  if (options.TablesDir) WriteResultTables(result, *options.TablesDir);
  if (options.PlotsDir) WritePlotFilesByModule(result, *options.PlotsDir, options.Plot);
  if (!options.Quiet) PrintSummary(stdout, result, varsRead, dropped);
  return 0;
}

}  // namespace

}  // namespace vantor

using namespace vantor;

int main(int argc, char** argv) {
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
  // Set up before the plotting module loads Qt, which reads it once.
  std::optional<PrivateRuntimeFolder> runtimeFolder;
  if (options.PlotsDir) runtimeFolder.emplace();
  try {
    int status = Run(options, options.DecimalSeparator.value_or(regional));
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s\n", AsShown("Cannot write the summary").c_str());
      return kExitError;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // The report is written whole or not at all, so nothing is left behind.
    std::fprintf(stderr, "%s\n", AsShown("Not enough memory for this analysis").c_str());
    return kExitError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", EscapeForTerminal(AsShown(e.what())).c_str());
    return kExitError;
  }
}
