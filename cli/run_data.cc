#include "cli/run_data.h"

#include "data/imaging/peak_choice.h"
#include "data/imaging/tabbed_text.h"
#include "data/open_spectra.h"

namespace vantor {

namespace {

// The binary file the imzML format keeps beside NAME.imzML.
std::string BinaryPathOf(const std::string& imzml) {
  return imzml.substr(0, imzml.size() - std::string_view(".imzML").size()) + ".ibd";
}

}  // namespace

RunRead ReadRunData(const Options& options, const ReadOptions& reading, DataSet& data) {
  RunRead read;
  if (!options.Peaks || !IsImagingPath(options.DataFile)) {
    read.notes = ReadDataFile(data, reading);
    return read;
  }
  read.imaging = true;
  SpectraOptions spectra;
  spectra.verifyChecksum = options.VerifyChecksum;
  const std::unique_ptr<SpectrumSource> source = OpenSpectra(options.DataFile, spectra);
  ImagingTable table =
      ReadImagingTable(*source, *options.Peaks, reading.progress, reading.memoryBudget);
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
