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

#include "analysis/calculate.h"
#include "analysis/prepare.h"
#include "analysis/report_path.h"
#include "cli/options.h"
#include "cli/plot_files_loader.h"
#include "cli/runtime_folder.h"
#include "cli/summary.h"
#include "cli/terminal_text.h"
#include "data/readers.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNonConvergence = 3;

// The limit the Calculate command prepares with, and the S.D. limit box's default.
constexpr double kCalculateLimit = 0.01;

// The decimal separator of the user's regional settings, read once.
char RegionalDecimalSeparator() {
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && point[0] != '\0') separator = point[0];
  }
  // Everything the program prints uses "." from here on.
  std::setlocale(LC_NUMERIC, "C");
  return separator;
}

std::vector<std::string> NamesInUse(const DataSet& data) {
  return std::vector<std::string>(data.VarNames.begin() + 1,
                                  data.VarNames.begin() + 1 + data.NumVars);
}

// Runs PrepareData on the data set and notes what it removed.
void Prepare(DataSet& data, double limit, bool log, const std::string& step,
             std::vector<Dropped>& dropped) {
  std::vector<std::string> before = NamesInUse(data);
  PrepareData(data.NumSamples, data.NumVars, data.VarNames, data.Values, limit, log);
  dropped.push_back({step, DroppedNames(before, NamesInUse(data))});
}

std::string LimitText(double limit) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", limit);
  return text;
}

// The message as the window's error box shows it: a full stop is added when the
// last character sorts after ".".
std::string AsShown(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

int Run(const Options& options, char separator) {
  DataSet data;
  data.DataPath = options.DataFile;
  ReadDataFile(data, separator);
  int varsRead = data.NumVars;

  std::vector<Dropped> dropped;
  if (options.RunsPrepare()) {
    double limit = options.SdLimit.value_or(kCalculateLimit);
    std::string step = "Prepare data (S.D. limit " + LimitText(limit) +
                       (options.LogTransform ? ", log transform)" : ")");
    Prepare(data, limit, options.LogTransform, step, dropped);
  }

  data.ReportPath = options.ReportPath.value_or(ReportPathFor(data.DataPath));
  Prepare(data, kCalculateLimit, false, "Calculate (S.D. limit 0.01)", dropped);
  PcaResult result;
  // The results are kept only for what is shown of them.
  const bool keepResult = !options.Quiet || options.PlotsDir.has_value();
  PcaOutcome outcome = CalculatePca(data.NumSamples, data.Values, data.NumVars, options.NormaliseSD,
                                    data.VarNames, data.ReportPath, data.FileNames, data.Ions,
                                    data.Samples, data.Comments, keepResult ? &result : nullptr);
  if (outcome == PcaOutcome::NonConvergence) {
    std::fprintf(stderr, "%s\n", kNonConvergenceMessage);
    return kExitNonConvergence;
  }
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
