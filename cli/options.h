// The command line of vantor-pca: what the user asked for, and how it is parsed.
//
// ParseOptions reads argv into Options or throws UsageError with a one-line
// description of the problem; the message may quote the user's bytes as they
// are, so it is escaped before it is printed. The --plots folder is checked here,
// before any work: it must be named, exist, be a folder and be writable. Each option is one row of
// a table in options.cc, so a new option is one row and one field. --save-model
// needs a method run, whose method CheckMethod must accept (a usage error
// otherwise); --apply refuses the options of an analysis (method, Prepare
// data, --no-normalise, --components, --plots, --save-model). An imaging file
// needs --peaks, and --peaks, --tolerance, --peak-value, --peak-table and
// --verify-checksum need one; without method options it runs the classic
// choices in the precise analysis, as a table beyond the classic sizes does.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/compute/decomposition.h"
#include "analysis/compute/method.h"
#include "analysis/compute/pca_options.h"
#include "data/descriptor_columns.h"
#include "data/imaging/peak_choice.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

struct Options {
  std::string DataFile;
  std::optional<double> SdLimit;             // --sd-limit: run Prepare data with it
  bool LogTransform = false;                 // --log: run Prepare data with the log transform
  bool NormaliseSD = true;                   // cleared by --no-normalise
  std::optional<std::string> ReportPath;     // -o; "-" is standard output
  std::optional<char> DecimalSeparator;      // otherwise the regional one; never a
                                             // character a number or a field can hold
  std::optional<std::string> PlotsDir;       // --plots: an existing, writable folder
  std::optional<std::uint64_t> MemoryLimit;  // --memory-limit: bytes, above 0
  // --streaming: read the table in passes, never whole (as a table beyond the
  // memory budget is read); the report is the compact one.
  bool Streaming = false;
  std::optional<std::string> TablesDir;  // --tables: eigenvalues, loadings, scores as TSV
  // --plot-factors, --plot-colour, --plot-format, --plot-width: what --plots draws.
  PlotFileOptions Plot;
  // Any of --sample-norm, --transform, --scaling, --centre or --eigen: a method run.
  std::optional<Method> Analysis;
  Decomposition Decompose;  // --eigen: the method run's decomposition
  int Components = 0;       // --components: the A of T², Q and a saved model (0: by the rule)
  std::optional<std::string> SaveModelPath;   // --save-model: a method run's model
  std::optional<std::string> ApplyModelPath;  // --apply: score the data file on this model
  std::string OutputPrefix;  // --output-prefix: "NAME-" before table and plot names
  bool NoWait = false;       // --no-wait: refuse when another run is writing into an output folder
  // An imaging data file (NAME.imzML) is binned into its peak table first:
  // --peaks (needed, and only for such a file), --tolerance and --peak-value.
  std::optional<PeakChoice> Peaks;
  std::optional<std::string> PeakTablePath;  // --peak-table: the pixel x peak table, tabbed
  // --regions: a regions file (NAME.regions.json) whose regions give each pixel
  // the descriptor column "region", which --tables writes and --plots groups
  // by unless --plot-colour chooses another grouping.
  std::optional<std::string> RegionsPath;
  bool PlotColourGiven = false;  // --plot-colour was given, "none" included
  bool VerifyChecksum = false;   // --verify-checksum: the reader checks each array
  // --distributed: one analysis across the ranks of an MPI job (mpirun), the
  // compact report; a method run (the classic choices in the precise analysis
  // without method options).
  bool Distributed = false;

  std::optional<int> ComponentCount() const {
    return Components > 0 ? std::optional<int>(Components) : std::nullopt;
  }
  ReportLayout Report = ReportLayout::Automatic;  // --report full|compact
  bool Quiet = false;
  bool Help = false;
  bool Version = false;

  // The window's "Prepare data" runs when either of its settings is given.
  // A method run's --sd-limit is its own filter, after normalisation and
  // transform; only the classic path prepares first.
  bool RunsPrepare() const { return !Analysis && (SdLimit.has_value() || LogTransform); }
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options ParseOptions(int argc, const char* const* argv);

// The first option given that needs the whole table held (--plots,
// --save-model, --peak-table, --report full, --regions), which a run reading its table in
// passes cannot honour; nullptr when none is.
const char* OptionNeedingTheTable(const Options& options);

// Finds the descriptor column that a --plot-colour heading names among the
// columns of the data read, and records it in plot.ColourColumn; nothing to do
// when no heading was given. Exception, naming the headings there are, when no
// column is headed so: checked before the analysis, so nothing is written.
void ResolvePlotColour(PlotFileOptions& plot, const std::vector<DescriptorColumn>& columns);

// The text of --help.
std::string UsageText();

}  // namespace vantor
