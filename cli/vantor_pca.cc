// vantor-pca: the window's three commands on one file, without a display.
//
// Read data, then Prepare data when --sd-limit or --log asks for it, then
// Calculate (its own preparation at 0.01, then the analysis and the report).
// Exit status: 0 report written, 1 error (its message on standard error, as the
// window shows it), 2 usage error, 3 no convergence of the eigen-decomposition.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "analysis/commands.h"
#include "analysis/result_tables.h"
#include "cli/options.h"
#include "cli/plot_files_loader.h"
#include "cli/summary.h"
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
  ReadDataFile(data, separator);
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
  if (options.PlotsDir) WritePlotFilesByModule(result, *options.PlotsDir);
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
    std::fprintf(stderr, "vantor-pca: %s (try \"vantor-pca --help\")\n", e.what());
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
  try {
    int status = Run(options, options.DecimalSeparator.value_or(regional));
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s\n", AsShown("Cannot write the summary").c_str());
      return kExitError;
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", AsShown(e.what()).c_str());
    return kExitError;
  }
}
