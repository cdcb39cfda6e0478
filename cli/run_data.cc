#include "cli/run_data.h"

#include "data/imaging/peak_choice.h"
#include "data/imaging/tabbed_text.h"
#include "data/memory_budget.h"
#include "data/open_spectra.h"

namespace vantor {

namespace {

// The summary's words for a table beyond the budget.
std::string StreamingReason(const EMemoryBudget& e) {
  constexpr std::uint64_t kMB = 1024 * 1024;
  return "the table's analysis in memory would need about " +
         std::to_string(e.NeededBytes() / kMB) + " MB, beyond the memory limit of " +
         std::to_string(e.BudgetBytes() / kMB) + " MB";
}

// The binary file the imzML format keeps beside NAME.imzML.
std::string BinaryPathOf(const std::string& imzml) {
  return imzml.substr(0, imzml.size() - std::string_view(".imzML").size()) + ".ibd";
}

}  // namespace

RunRead ReadRunData(const Options& options, const ReadOptions& reading, DataSet& data,
                    bool mayStream) {
  RunRead read;
  if (options.Streaming) read.streamingReason = "--streaming asked for it";
  if (!options.Peaks || !IsImagingPath(options.DataFile)) {
    read.streaming = options.Streaming;
    if (read.streaming) return read;
    try {
      read.notes = ReadDataFile(data, reading);
    } catch (const EMemoryBudget& e) {
      if (!mayStream) throw;
      // Refused from the counts, before anything was sized: the table is read
      // in passes instead.
      read.streaming = true;
      read.streamingReason = StreamingReason(e);
    }
    return read;
  }
  read.imaging = true;
  SpectraOptions spectra;
  spectra.verifyChecksum = options.VerifyChecksum;
  read.spectra = OpenSpectra(options.DataFile, spectra);
  const SpectrumSource* source = read.spectra.get();
  std::vector<Peak> peaks = ChoosePeaks(*source, *options.Peaks, reading.progress);
  const std::uint64_t budget =
      reading.memoryBudget != 0 ? reading.memoryBudget : DefaultMemoryBudget();
  const std::uint64_t needed =
      EstimateAnalysisBytes(source->Count(), static_cast<long long>(peaks.size()));
  if (mayStream && !options.Streaming && needed > budget) {
    read.streamingReason = StreamingReason(EMemoryBudget(needed, budget));
    read.streaming = true;
  }
  if (read.streaming || options.Streaming) {
    read.streaming = true;
    read.peaks = std::move(peaks);
    return read;
  }
  ImagingTable table = ReadImagingTable(*source, *options.Peaks, std::move(peaks), reading.progress,
                                        reading.memoryBudget);
  read.spectra.reset();
  const std::string path = data.DataPath;
  data = std::move(table.data);
  data.DataPath = path;
  read.notes = table.notes;
  read.peaks = std::move(table.peaks);
  return read;
}

void PlanImagingOutputs(const Options& options, const RunOutputs& where, OutputSet& set) {
  if (!options.Peaks) return;
  set.AddInput(BinaryPathOf(options.DataFile), "binary data file");
  if (options.Peaks->kind == PeakChoice::Kind::File)
    set.AddInput(options.Peaks->file, "peaks file");
  if (options.PeakTablePath) set.Plan(*options.PeakTablePath, OutputRole::Table);
  if (options.Peaks->kind == PeakChoice::Kind::Auto && where.tables)
    set.Plan(where.tables->PathOf(kPeakListName), OutputRole::Table);
}

void WriteImagingOutputs(const Options& options, const RunOutputs& where, const DataSet& data,
                         const RunRead& read, char separator, OutputSet& set) {
  if (!read.imaging) return;
  if (options.PeakTablePath) set.Write(*options.PeakTablePath, TabbedText(data, separator));
  if (options.Peaks->kind == PeakChoice::Kind::Auto && where.tables)
    set.Write(
        where.tables->PathOf(kPeakListName),
        PeaksFileText(read.peaks, "Peaks picked from the mean spectrum of " + options.DataFile +
                                      ", tolerance " + ToleranceText(options.Peaks->tolerance)));
}

}  // namespace vantor
