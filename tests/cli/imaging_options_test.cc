// The command line's imaging part: its options and their refusals, the peak
// table and the picked peaks it writes (from a phantom's spectra, in process),
// and an imaging file that cannot be read refused with nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/compute/compute_pca.h"
#include "cli/options.h"
#include "cli/run_data.h"
#include "data/imaging/peak_choice.h"
#include "data/readers.h"
#include "tests/cli/process.h"
#include "tests/support/imaging_phantom.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

Options Parse(std::vector<std::string> args, const std::string& file = "img.imzML") {
  args.insert(args.begin(), "vantor-pca");
  args.push_back(file);
  std::vector<const char*> argv;
  for (const std::string& a : args)
    argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(ImagingOptions, PeakChoicesAndTheMethodAnImagingRunTakes) {
  const Options o = Parse({"--tolerance", "200ppm", "--peaks", "auto:20", "--peak-value", "max",
                           "--peak-table", "t.txt", "--verify-checksum"});
  ASSERT_TRUE(o.Peaks.has_value());
  EXPECT_EQ(o.Peaks->kind, PeakChoice::Kind::Auto);
  EXPECT_EQ(o.Peaks->count, 20);
  EXPECT_TRUE(o.Peaks->tolerance.ppm);
  EXPECT_EQ(o.Peaks->tolerance.value, 200);
  EXPECT_EQ(o.Peaks->value, PeakValue::Max);
  EXPECT_EQ(*o.PeakTablePath, "t.txt");
  EXPECT_TRUE(o.VerifyChecksum);
  // Without method options: the classic choices in the precise analysis.
  ASSERT_TRUE(o.Analysis.has_value());
  EXPECT_EQ(o.Analysis->sdLimit, 0.01);
  EXPECT_EQ(o.Analysis->scaling, Method::Scaling::Unit);
  const Options tic = Parse({"--peaks", "list.txt", "--sample-norm", "tic"}, "IMG.IMZML");
  EXPECT_EQ(tic.Peaks->kind, PeakChoice::Kind::File);
  EXPECT_EQ(tic.Peaks->file, "list.txt");
  EXPECT_EQ(tic.Analysis->norm, Method::SampleNorm::Tic);
  EXPECT_FALSE(tic.Analysis->sdLimit.has_value());
  EXPECT_FALSE(Parse({"--peaks", "unit", "--apply", "m.json"}).Analysis.has_value());

  const struct {
    std::vector<std::string> args;
    std::string file, message;
  } refused[] = {
      {{"--peaks", "unit"},
       "d.dat",
       "--peaks, --tolerance, --peak-value, --peak-table and --verify-checksum are for an "
       "imaging file (NAME.imzML)"},
      {{}, "img.imzML", "an imaging file needs --peaks FILE, auto[:N] or unit"},
      {{"--tolerance", "0.2Da"},
       "img.imzML",
       "an imaging file needs --peaks FILE, auto[:N] or unit"},
      {{"--peaks", "auto:0"},
       "img.imzML",
       "--peaks: --peaks auto:N takes a whole number N of at least 1, not \"0\""},
      {{"--peaks", "unit", "--tolerance", "5"},
       "img.imzML",
       "--tolerance: a tolerance is a number and ppm or Da (200ppm, 0.1Da), not \"5\""},
      {{"--peaks", "unit", "--peak-value", "mean"},
       "img.imzML",
       "--peak-value: a peak's value is sum or max, not \"mean\""},
      {{"--peaks", "unit", "--log"},
       "img.imzML",
       "--sd-limit, --log and --no-normalise without a method are the classic path's, which an "
       "imaging file does not take; choose a method"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.message);
    try {
      Parse(r.args, r.file);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST(ImagingOptions, ImagePlotChoicesAndTheirRefusals) {
  const std::string plots = std::filesystem::temp_directory_path().string();
  const Options none = Parse({"--peaks", "unit", "--plots", plots});
  EXPECT_EQ(none.Plot.ImageFactors, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(none.Plot.ImageFactorsGiven);
  EXPECT_FALSE(none.Plot.ImageMapGiven);
  EXPECT_EQ(none.Plot.ImageMap, ImageMapStyle::Diverging);
  const Options some =
      Parse({"--peaks", "unit", "--plots", plots, "--image-factors", "4,2", "--image-map=split"});
  EXPECT_EQ(some.Plot.ImageFactors, (std::vector<int>{4, 2}));
  EXPECT_TRUE(some.Plot.ImageFactorsGiven);
  EXPECT_EQ(some.Plot.ImageMap, ImageMapStyle::Split);
  const Options rgb = Parse({"--plots", plots, "--image-map", "rgb:3,1,2"}, "peaks.txt");
  EXPECT_EQ(rgb.Plot.ImageMap, ImageMapStyle::Rgb);
  EXPECT_EQ(rgb.Plot.RgbFactors, (std::array<int, 3>{3, 1, 2}));
  EXPECT_TRUE(rgb.Plot.ImageMapGiven);

  const struct {
    std::vector<std::string> args;
    std::string message;
  } refused[] = {
      {{"--image-factors", "1,2"},
       "--image-factors chooses image plots of --plots DIR; give --plots too"},
      {{"--image-map", "split"},
       "--image-map chooses image plots of --plots DIR; give --plots too"},
      {{"--plots", plots, "--image-factors", "1,,2"},
       "--image-factors needs factor numbers such as 1,2,3, not \"1,,2\""},
      {{"--plots", plots, "--image-factors", "0"},
       "--image-factors needs factor numbers such as 1,2,3, not \"0\""},
      {{"--plots", plots, "--image-factors", "2,3,2"}, "--image-factors names F2 twice"},
      {{"--plots", plots, "--image-map", "rgb:1,2"},
       "--image-map needs diverging, split or rgb:R,G,B (three factor numbers), not \"rgb:1,2\""},
      {{"--plots", plots, "--image-map", "viridis"},
       "--image-map needs diverging, split or rgb:R,G,B (three factor numbers), not "
       "\"viridis\""},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.message);
    try {
      Parse(r.args, "table.txt");
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

PcaResult Analyse(const DataSet& data, const Method& method) {
  PcaOptions options;
  options.Analysis = method;
  PcaComputation computed = ComputePca(data, options);
  EXPECT_EQ(computed.Outcome, PcaOutcome::Converged);
  return computed.Result;
}

// What Run does once the spectra are binned: the peak table and the picked list
// into the run's set, put in place at its end; both read back as they were.
TEST(ImagingOutputs, ThePeakTableFileGivesTheSameAnalysisAndThePeakListTheSamePeaks) {
  ScratchProcessFolder folder;
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    const std::string table = folder.File("table.txt").string();
    Options options = Parse({"--peaks", "auto:4", "--sample-norm", "tic", "--scaling", "pareto",
                             "--tables", folder.File("").string(), "--peak-table", table},
                            folder.File("img.imzML").string());
    const PhantomImage phantom(true);
    ImagingTable binned = ReadImagingTable(phantom, *options.Peaks, {});
    RunRead read;
    read.imaging = true;
    read.peaks = binned.peaks;
    RunOutputs where;
    where.tables = OutputFolder{folder.File("").string(), ""};
    OutputSet outputs;
    PlanImagingOutputs(options, where, outputs);
    outputs.Check();
    WriteImagingOutputs(options, where, binned.data, read, separator, outputs);
    outputs.Commit();

    DataSet back;
    back.DataPath = table;
    ReadDataFile(back, ReadOptions(separator, 0));
    const PcaResult a = Analyse(binned.data, *options.Analysis);
    const PcaResult b = Analyse(back, *options.Analysis);
    ASSERT_EQ(a.NumFactors, b.NumFactors);
    for (int f = 1; f <= a.NumFactors; ++f)
      EXPECT_NEAR(a.Eigenvalues[f], b.Eigenvalues[f], 1e-12 * a.Eigenvalues[1]);
    EXPECT_EQ(b.FileNames, a.FileNames);

    const std::vector<Peak> again =
        ReadPeaksFile(folder.File(kPeakListName).string(), options.Peaks->tolerance);
    ASSERT_EQ(again.size(), binned.peaks.size());
    for (std::size_t k = 0; k < again.size(); ++k)
      EXPECT_EQ(again[k].mz, binned.peaks[k].mz);
  }
}

TEST(ImagingOutputs, AnImagingFileThatCannotBeReadWritesNothing) {
  ScratchProcessFolder folder;
  const ProcessOutcome o =
      folder.Run({"--peaks", "unit", "--peak-table", "t.txt", "missing.imzML"}, {"LC_ALL=C"});
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("missing.imzML"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(folder.File("t.txt")));
  EXPECT_FALSE(fs::exists(folder.File("missing.out")));
}

}  // namespace
}  // namespace vantor
