#include "cli/analysis_outputs.h"

#include <optional>
#include <string>

#include "analysis/compute/result_outliers.h"
#include "analysis/models/model_file.h"
#include "analysis/output/result_tables.h"
#include "analysis/output/table_file.h"
#include "cli/outlier_summary.h"
#include "cli/plot_files_loader.h"
#include "cli/read_check.h"
#include "cli/summary.h"
#include "cli/terminal_text.h"
#include "numeric/errors.h"

namespace vantor {

void FinishAnalysisRun(const Options& options, const RunOutputs& where, OutputSet& outputs,
                       const FinishedAnalysis& run) {
  const PcaResult& result = *run.result;
  const std::optional<std::string> unavailable = OutliersUnavailable(result);
  std::optional<OutlierReport> outliers;
  if (!unavailable) outliers = ComputeOutliers(result, options.ComponentCount());
  if (options.SaveModelPath) {
    // An uncentred model scores new samples; only T² and Q are not offered.
    const bool uncentred = result.Preprocessing && !result.Preprocessing->method.centre;
    if (!outliers && !uncentred) throw EInvalidSetting("No model saved: " + *unavailable);
    const ComponentChoice components =
        outliers ? outliers->Components : ResultComponents(result, options.ComponentCount());
    SaveModel(ModelFromResult(result, components), *options.SaveModelPath, &outputs);
  }
  if (where.tables) {
    WriteResultTables(result, *where.tables, &outputs);
    if (outliers)
      WriteTableFile(*where.tables, kOutlierTableName, OutlierTableText(result, *outliers),
                     &outputs);
  }
  if (where.plots) {
    for (const auto& [name, bytes] : DrawPlotFilesByModule(result, run.plot))
      outputs.Write(where.plots->PathOf(name), bytes);
  }
  const std::vector<std::string> leftAlone = outputs.Commit();
  PrintLeftAlone(stderr, leftAlone);
  if (options.Quiet) return;
  std::FILE* out = run.summaryOut;
  PrintSummary(out, result, run.varsRead, run.dropped);
  for (const std::string& note : {result.PathNote, result.ReportNote})
    if (!note.empty()) std::fprintf(out, "%s\n", note.c_str());
  if (outliers)
    PrintOutlierSummary(out, outliers->Components, result.FileNames, outliers->Table);
  else
    PrintOutliersUnavailable(out, *unavailable);
  if (options.SaveModelPath)
    std::fprintf(out, "Model saved to %s\n", EscapeForTerminal(*options.SaveModelPath).c_str());
}

}  // namespace vantor
