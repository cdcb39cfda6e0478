// The peak table of imaging spectra against the truth of a phantom that knows
// what it put in every window; the peak choices and their refusals.
#include "data/imaging/peak_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/file_errors.h"
#include "data/imaging/peak_choice.h"
#include "data/imaging/sample_tics.h"
#include "data/imaging/tabbed_text.h"
#include "data/memory_budget.h"
#include "data/readers.h"
#include "tests/data/temp_files.h"
#include "tests/support/imaging_phantom.h"

namespace vantor {
namespace {

using Pixel = PhantomImage::Pixel;

void ExpectNear(double actual, double expected, const std::string& what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-6 * std::max(1.0, std::fabs(expected)))
      << what << ": " << actual << " for " << expected;
}

// What a window holds of a pixel's points, counted one point at a time.
double WindowTruth(const Pixel& p, const Peak& peak, PeakValue value) {
  double out = 0;
  for (std::size_t k = 0; k < p.mz.size(); ++k)
    if (peak.Holds(p.mz[k]))
      out = value == PeakValue::Sum ? out + p.intensity[k] : std::max(out, p.intensity[k]);
  return out;
}

// Every sample in (y, x) order, named "x,y", with its x, y and TIC, and every
// peak's value as the phantom knows it.
void ExpectTable(const PhantomImage& phantom, const ImagingTable& table, PeakValue value) {
  const DataSet& d = table.data;
  ASSERT_EQ(d.NumSamples, static_cast<int>(phantom.Pixels().size()));
  ASSERT_EQ(d.NumVars, static_cast<int>(table.peaks.size()));
  ASSERT_EQ(d.DescriptorColumns.size(), 3u);
  const std::vector<double> tics = SampleTics(d.DescriptorColumns, d.NumSamples);
  int j = 0;
  for (int y = 1; y <= PhantomImage::kHeight; ++y)
    for (int x = 1; x <= PhantomImage::kWidth; ++x) {
      const Pixel* p = phantom.At(x, y);
      if (!p) continue;
      ++j;
      const std::string name = std::to_string(x) + "," + std::to_string(y);
      SCOPED_TRACE(name);
      ASSERT_EQ(d.FileNames[j], name);
      EXPECT_EQ(d.DescriptorColumns[0].Values[j], std::to_string(x));
      EXPECT_EQ(d.DescriptorColumns[1].Values[j], std::to_string(y));
      double tic = 0;
      for (double v : p->intensity)
        tic += v;
      ExpectNear(tics[j - 1], tic, "TIC");
      for (int v = 1; v <= d.NumVars; ++v) {
        const Peak& peak = table.peaks[v - 1];
        EXPECT_EQ(d.VarNames[v], peak.name);
        ExpectNear(d.Values[v][j], WindowTruth(*p, peak, value), peak.name);
      }
    }
}

std::string PeaksFile(const TempFolder& folder, const std::string& text) {
  return folder.Write("peaks.txt", text);
}

TEST(PeakTable, FilePeaksEqualThePhantomsCountsInBothModesAndValues) {
  TempFolder folder;
  const std::string file = PeaksFile(
      folder, "# the phantom's peaks\r\n15.0235\n27.023\tC2H3+\n\n41.039\n41.15\t\t0.2Da\n");
  for (const bool continuous : {true, false})
    for (const PeakValue value : {PeakValue::Sum, PeakValue::Max}) {
      SCOPED_TRACE(continuous ? "continuous" : "processed");
      SCOPED_TRACE(value == PeakValue::Sum ? "sum" : "max");
      const PhantomImage phantom(continuous);
      PeakChoice choice;
      choice.kind = PeakChoice::Kind::File;
      choice.file = file;
      choice.value = value;
      const ImagingTable table = ReadImagingTable(phantom, choice, {});
      ASSERT_EQ(table.peaks.size(), 4u);
      EXPECT_EQ(table.data.VarNames[1], "m/z 15.0235");
      EXPECT_EQ(table.data.VarNames[2], "C2H3+");
      EXPECT_EQ(table.data.VarNames[3], "m/z 41.0390");
      // Its own tolerance: [40.95, 41.35].
      EXPECT_DOUBLE_EQ(table.peaks[3].low, 41.15 - 0.2);
      ExpectTable(phantom, table, value);
      // The two peaks with windows of their own hold exactly the counts placed
      // there: the closed edges in, the point just beyond out.
      for (int j = 1, k = 0; k < 2; ++k) {
        const Pixel& p = *phantom.At(1, 1);
        ASSERT_EQ(table.data.FileNames[j], "1,1");
        ExpectNear(table.data.Values[k + 1][j],
                   value == PeakValue::Sum ? p.peakSum[k] : p.peakMax[k], "own counts");
      }
    }
}

TEST(PeakTable, OverlappingWindowsCountAPointInEach) {
  const PhantomImage phantom(false);
  PeakChoice choice;
  choice.kind = PeakChoice::Kind::File;
  TempFolder folder;
  choice.file = PeaksFile(folder, "41.039\n41.15\n");
  const ImagingTable table = ReadImagingTable(phantom, choice, {});
  const Pixel& p = *phantom.At(1, 1);
  // 41.05 and 41.12 (of 41.15) lie in 41.039's window; 41.079 and 41.139 in 41.15's.
  const double shared41039 =
      p.intensity[std::find(p.mz.begin(), p.mz.end(), 41.15 - 0.1) - p.mz.begin()] +
      p.intensity[std::find(p.mz.begin(), p.mz.end(), 41.15 - 0.03) - p.mz.begin()];
  ExpectNear(table.data.Values[1][1], p.peakSum[2] + shared41039, "41.039");
  ExpectTable(phantom, table, PeakValue::Sum);
}

TEST(PeakTable, PpmToleranceNarrowsEachWindowByItsMass) {
  const PhantomImage phantom(true);
  PeakChoice choice;
  choice.kind = PeakChoice::Kind::File;
  TempFolder folder;
  choice.file = PeaksFile(folder, "27.023\n");
  choice.tolerance = ParseTolerance("200ppm");
  const ImagingTable table = ReadImagingTable(phantom, choice, {});
  EXPECT_NEAR(table.peaks[0].high - table.peaks[0].mz, 27.023 * 200e-6, 1e-12);
  ExpectTable(phantom, table, PeakValue::Sum);
  // ±5.4 mDa holds the centre point only.
  const Pixel& p = *phantom.At(2, 1);
  const auto centre = std::find(p.mz.begin(), p.mz.end(), 27.023 + 0.0) - p.mz.begin();
  ExpectNear(table.data.Values[1][2], p.intensity[centre], "centre only");
}

TEST(PeakTable, UnitBinsCoverTheRangeHalfOpen) {
  for (const bool continuous : {true, false}) {
    const PhantomImage phantom(continuous);
    PeakChoice choice;
    choice.kind = PeakChoice::Kind::Unit;
    const ImagingTable table = ReadImagingTable(phantom, choice, {});
    const double lowest = continuous ? 10.0 : 15.0235 - 0.1;
    const double highest = continuous ? 70.0 : 65.0;
    ASSERT_EQ(table.peaks.front().name, PeakName(std::floor(lowest + 0.5)));
    ASSERT_EQ(table.peaks.back().name, PeakName(std::floor(highest + 0.5)));
    EXPECT_TRUE(table.peaks[0].Holds(table.peaks[0].mz - 0.5));
    EXPECT_FALSE(table.peaks[0].Holds(table.peaks[0].mz + 0.5));
    ExpectTable(phantom, table, PeakValue::Sum);
  }
}

TEST(PeakTable, AutoPicksTheLargestPeaksApartFromEachOther) {
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "processed");
    const PhantomImage phantom(continuous);
    PeakChoice choice;
    ParsePeakSource("auto:3", choice);
    const std::vector<Peak> peaks = ChoosePeaks(phantom, choice, {});
    // 41.15 lies within one window width of the larger 41.039 and is passed over.
    ASSERT_EQ(peaks.size(), 3u);
    const double truth[] = {15.0235, 27.023, 41.039};
    for (int k = 0; k < 3; ++k) {
      // Continuous: the shared array's own point. Processed: its grid cell's
      // centre, and the grid's cells of 0.05 Da merge the overlapping pair's
      // points, so the third lies somewhere between the two.
      if (continuous)
        EXPECT_EQ(peaks[k].mz, truth[k]);
      else if (k < 2)
        EXPECT_LE(std::fabs(peaks[k].mz - truth[k]), choice.tolerance.value / 2);
      else
        EXPECT_TRUE(peaks[k].mz > 41.039 - 0.05 && peaks[k].mz < 41.15 + 0.05) << peaks[k].mz;
    }
    // The list written out reads back to the same peaks.
    TempFolder folder;
    const std::string file = folder.Write("auto.txt", PeaksFileText(peaks, "auto"));
    const std::vector<Peak> again = ReadPeaksFile(file, choice.tolerance);
    ASSERT_EQ(again.size(), peaks.size());
    for (std::size_t k = 0; k < peaks.size(); ++k) {
      EXPECT_EQ(again[k].mz, peaks[k].mz);
      EXPECT_EQ(again[k].name, peaks[k].name);
    }
  }
}

TEST(PeakTable, AStatedTicThatDiffersIsOneNote) {
  PhantomImage phantom(true);
  phantom.StateTics({3, 9});
  PeakChoice choice;
  ParsePeakSource("unit", choice);
  const ImagingTable table = ReadImagingTable(phantom, choice, {});
  EXPECT_EQ(table.notes.ticMismatches, 2);
  EXPECT_EQ(table.notes.firstTicMismatch, 3);
  ASSERT_EQ(table.notes.Describe().size(), 1u);
  EXPECT_EQ(table.notes.Describe()[0],
            "2 spectra state a TIC that differs from the sum of their intensities by more than "
            "1e-6 relative; the sum is used (first at spectrum 3)");
  phantom.StateTics({});
  EXPECT_TRUE(ReadImagingTable(phantom, choice, {}).notes.Describe().empty());
}

TEST(PeakTable, RefusesBadPeaksFilesDuplicateNamesAndSharedPixels) {
  TempFolder folder;
  const struct {
    std::string text, message;
  } files[] = {
      {"27.023\nabc\n",
       ", line 2: \"abc\" is no m/z; a peak line starts with a number greater than 0"},
      {"-3\n", ", line 1: \"-3\" is no m/z; a peak line starts with a number greater than 0"},
      {"27\tA\t0.1Da\tmore\n",
       ", line 1: a peak line holds an m/z, a name and a tolerance, not 4 fields"},
      {"# nothing\n\n", ": the peaks file names no peak"},
      {"27\tA\t0.1\n",
       ", line 1: a tolerance is a number and ppm or Da (200ppm, 0.1Da), not \"0.1\""},
      {"27\tA\t-5ppm\n",
       ", line 1: a tolerance must be a number greater than 0 before its unit, not \"-5ppm\""},
      {"27.02301\n27.02299\n",
       ": peaks 1 and 2 are both named \"m/z 27.0230\"; each peak needs a name of its own"},
      {"28\tX\n27\tX\n", ": peaks 1 and 2 are both named \"X\"; each peak needs a name of its own"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.text);
    const std::string path = folder.Write("bad.txt", f.text);
    try {
      ReadPeaksFile(path, Tolerance{});
      ADD_FAILURE() << "accepted";
    } catch (const EDataFormat& e) {
      EXPECT_EQ(std::string(e.what()), path + f.message);
    }
  }
  try {
    ReadPeaksFile(folder.Path("none.txt"), Tolerance{});
    ADD_FAILURE() << "a missing file read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), kFileNotFound);
    EXPECT_EQ(std::string(e.what()),
              "Cannot read the peaks file \"" + folder.Path("none.txt") + "\": File not found");
  }

  PhantomImage phantom(false);
  phantom.PutAt(4, 2, 2);
  phantom.PutAt(6, 2, 2);
  PeakChoice choice;
  ParsePeakSource("unit", choice);
  try {
    ReadImagingTable(phantom, choice, {});
    ADD_FAILURE() << "two spectra at one pixel accepted";
  } catch (const EDataFormat& e) {
    EXPECT_EQ(std::string(e.what()), "phantom.imzML: spectra 4 and 6 are both at pixel 2,2");
  }
  EXPECT_THROW(ParsePeakSource("auto:0", choice), std::invalid_argument);
  EXPECT_THROW(ParsePeakValue("mean"), std::invalid_argument);
}

TEST(PeakTable, ItsTabbedTextReadsBackToTheSameTable) {
  const PhantomImage phantom(false);
  PeakChoice choice;
  ParsePeakSource("unit", choice);
  const ImagingTable table = ReadImagingTable(phantom, choice, {});
  for (const char separator : {'.', ','}) {
    DataSet back;
    ReadDataText(back, TabbedText(table.data, separator), "table.txt", ReadOptions(separator, 0));
    ASSERT_EQ(back.NumSamples, table.data.NumSamples);
    // A small tabbed read keeps the classic room, unnamed and empty beyond the peaks.
    ASSERT_EQ(back.NumVars, TabbedVarCapacity);
    EXPECT_EQ(back.VarNames[table.data.NumVars + 1], "");
    ASSERT_EQ(back.DescriptorColumns.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_EQ(back.DescriptorColumns[c].Heading, table.data.DescriptorColumns[c].Heading);
      for (int j = 1; j <= back.NumSamples; ++j)
        EXPECT_EQ(back.DescriptorColumns[c].Values[j], table.data.DescriptorColumns[c].Values[j]);
    }
    for (int v = 1; v <= table.data.NumVars; ++v) {
      EXPECT_EQ(back.VarNames[v], table.data.VarNames[v]);
      for (int j = 1; j <= back.NumSamples; ++j)
        EXPECT_EQ(back.Values[v][j], table.data.Values[v][j]);
    }
    for (int j = 1; j <= back.NumSamples; ++j)
      EXPECT_EQ(back.FileNames[j], table.data.FileNames[j]);
  }
}

// Two spectra handed as a test writes them, for the cases a phantom does not make.
class TwoSpectra final : public SpectrumSource {
 public:
  std::vector<Spectrum> spectra;
  const std::string& Name() const override { return name_; }
  std::int64_t Count() const override { return static_cast<std::int64_t>(spectra.size()); }
  ImageShape Shape() const override { return {}; }
  void ForEach(const std::function<void(const Spectrum&)>& visit, const Progress&) const override {
    for (const Spectrum& s : spectra)
      visit(s);
  }

 private:
  std::string name_ = "two.imzML";
};

TEST(PeakTable, SpectraOutOfMzOrderAndOfUnequalArrays) {
  TwoSpectra source;
  Spectrum a;
  a.x = 2;
  a.y = 1;
  a.mz = {27.1, 26.95, 27.0, 30.0, 26.9};
  a.intensity = {1, 2, 4, 8, 16};
  Spectrum b;
  b.index = 1;
  b.x = 1;
  b.y = 1;
  source.spectra = {a, b};
  PeakTableChoices choices;
  choices.peaks = {PeakAt(27.0, Tolerance{}), PeakAt(30.0, Tolerance{})};
  ReadNotes notes;
  const DataSet d = BuildPeakTable(source, choices, {}, notes);
  ASSERT_EQ(d.NumSamples, 2);
  EXPECT_EQ(d.FileNames[1], "1,1");  // an empty spectrum is a pixel of zeros
  EXPECT_EQ(d.Values[1][1], 0);
  EXPECT_EQ(d.DescriptorColumns[2].Values[1], "0");
  EXPECT_EQ(d.Values[1][2], 1 + 2 + 4 + 16);  // [26.9, 27.1], both ends in
  EXPECT_EQ(d.Values[2][2], 8);
  EXPECT_EQ(d.DescriptorColumns[2].Values[2], "31");

  source.spectra[1].mz = {27.0};
  try {
    BuildPeakTable(source, choices, {}, notes);
    ADD_FAILURE() << "accepted";
  } catch (const EDataFormat& e) {
    EXPECT_EQ(std::string(e.what()), "two.imzML, spectrum 1: 1 m/z values for 0 intensities");
  }
}

TEST(PeakTable, CancelStopsTheBinning) {
  const PhantomImage phantom(true);
  PeakChoice choice;
  ParsePeakSource("unit", choice);
  Progress stop;
  stop.callback = [](ProgressStage, double) { return false; };
  EXPECT_THROW(ReadImagingTable(phantom, choice, stop), ECancelled);
}

// The table is sized only once it fits the budget, as a table file's counts are
// checked; the refusal gives the figures the read of a file would.
TEST(PeakTable, ATableBeyondTheMemoryBudgetIsRefusedBeforeItIsBuilt) {
  const PhantomImage phantom(true);
  PeakChoice choice;
  ParsePeakSource("unit", choice);
  const std::uint64_t budget = std::uint64_t{1} << 20;
  try {
    ReadImagingTable(phantom, choice, {}, budget);
    ADD_FAILURE() << "no refusal";
  } catch (const EMemoryBudget& e) {
    EXPECT_EQ(e.BudgetBytes(), budget);
    EXPECT_GT(e.NeededBytes(), budget);
  }
  EXPECT_GT(ReadImagingTable(phantom, choice, {}, 0).data.NumSamples, 0);
}

}  // namespace
}  // namespace vantor
