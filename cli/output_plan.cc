#include "cli/output_plan.h"

#include "analysis/output/report_path.h"
#include "analysis/output/result_tables.h"
#include "cli/terminal_text.h"
#include "ui/plots/plot_file_options.h"

namespace vantor {

RunOutputs OutputsOf(const Options& options) {
  RunOutputs where;
  // Run dereferences reportPath without a test, which holds because only an applied model can
  // leave it empty.
  if (options.ReportPath)
    where.reportPath = options.ReportPath;
  else if (!options.ApplyModelPath)
    where.reportPath = ReportPathFor(options.DataFile);
  if (options.TablesDir) where.tables = OutputFolder{*options.TablesDir, options.OutputPrefix};
  if (options.PlotsDir) where.plots = OutputFolder{*options.PlotsDir, options.OutputPrefix};
  return where;
}

void PlanOutputs(const Options& options, const RunOutputs& where, OutputSet& set) {
  set.AddInput(options.DataFile, "data file");
  if (options.ApplyModelPath) set.AddInput(*options.ApplyModelPath, "model");
  if (options.RegionsPath) set.AddInput(*options.RegionsPath, "regions file");
  if (where.reportPath) set.Plan(*where.reportPath, OutputRole::Report);
  if (where.tables) {
    // An applied model writes the scores and T² and Q of the new samples only.
    const std::vector<const char*> names =
        options.ApplyModelPath ? std::vector<const char*>{kScoresTableName, kOutlierTableName}
                               : std::vector<const char*>{kEigenvaluesTableName, kLoadingsTableName,
                                                          kScoresTableName, kOutlierTableName};
    for (const char* name : names)
      set.Plan(where.tables->PathOf(name), OutputRole::Table);
  }
  if (where.plots) {
    for (const std::string& name : PlotFileNames(options.Plot.Format))
      set.Plan(where.plots->PathOf(name), OutputRole::Plot);
    // Known to be written only once the data are read (they need pixel
    // positions): checked now like the rest, left alone when not written.
    for (const std::string& name : ImagePlotFileNames(options.Plot))
      set.Plan(where.plots->PathOf(name), OutputRole::Plot);
  }
  if (options.SaveModelPath) set.Plan(*options.SaveModelPath, OutputRole::Model);
}

OutputSetOptions OutputSetChoices(const Options& options, std::FILE* out) {
  OutputSetOptions choices;
  choices.wait = !options.NoWait;
  choices.waiting = [out](const std::string& folder) {
    std::fprintf(out, "Waiting for another run to finish writing into \"%s\"...\n",
                 EscapeForTerminal(folder).c_str());
    // Flushed so that the line is visible during the wait, even when the stream is buffered.
    std::fflush(out);
  };
  return choices;
}

void PrintLeftAlone(std::FILE* out, const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    std::fprintf(out, "Notice: \"%s\" is an earlier run's; this run did not write it\n",
                 EscapeForTerminal(path).c_str());
}

}  // namespace vantor
