// An image's blocks binned on several threads: every value the one of the peak
// table in memory whatever the thread count, and of spectra that cannot be
// read in a block the first in the block's order refused, as on one thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/compute/imaging_source.h"
#include "data/file_errors.h"
#include "data/imaging/peak_table.h"
#include "tests/support/imaging_phantom.h"

namespace vantor {
namespace {

// The phantom, whose spectra of `unreadable` (indices in file order) cannot be
// read once the index pass is over: what an .ibd cut short since it was
// opened gives.
class CutShort final : public SpectrumSource {
 public:
  CutShort(const PhantomImage& image, std::vector<std::int64_t> unreadable)
      : image_(image), unreadable_(std::move(unreadable)) {}
  const std::string& Name() const override { return image_.Name(); }
  std::int64_t Count() const override { return image_.Count(); }
  ImageShape Shape() const override { return image_.Shape(); }
  void ForEach(const std::function<void(const Spectrum&)>& visit,
               const Progress& progress) const override {
    image_.ForEach(visit, progress);
  }
  void ForIndices(const std::vector<std::int64_t>& indices,
                  const std::function<void(const Spectrum&)>& visit) const override {
    SpectrumSource::ForIndices(indices, [&](const Spectrum& s) {
      for (std::int64_t bad : unreadable_)
        if (s.index == bad)
          throw EDataFormat(Name() + ": spectrum " + std::to_string(bad) + " is cut short");
      visit(s);
    });
  }

 private:
  const PhantomImage& image_;
  std::vector<std::int64_t> unreadable_;
};

TEST(ImagingSource, BlocksHoldThePeakTablesValuesOnAnyThreadCount) {
  const PeakTableChoices choices = PhantomPeaks();
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "continuous" : "processed");
    const PhantomImage image(continuous);
    ReadNotes notes;
    const DataSet data = BuildPeakTable(image, choices, {}, notes);
    for (const int threads : {1, 2, 3, 7}) {
      SCOPED_TRACE(threads);
      ImagingSampleSource source(image, choices, {}, notes, Parallelism{threads});
      const int n = source.Samples();
      ASSERT_GE(n, 24);  // enough for three shares of the least size
      // The whole image as one block, then blocks whose shares start
      // mid-image, read twice so that the binners' kept windows are reused.
      const struct { int first, rows; } reads[] = {{0, n}, {5, n - 5}, {1, 17}, {1, 17}};
      for (const auto& r : reads) {
        Eigen::MatrixXd block;
        source.Read(r.first, r.rows, block);
        ASSERT_EQ(block.rows(), r.rows);
        for (int i = 0; i < r.rows; ++i)
          for (int v = 0; v < source.Variables(); ++v)
            ASSERT_EQ(block(i, v), data.Values[v + 1][r.first + i + 1])
                << "row " << r.first + i << ", peak " << v;
      }
    }
  }
}

TEST(ImagingSource, TheFirstUnreadableSpectrumInTheBlockIsRefused) {
  const PeakTableChoices choices = PhantomPeaks();
  const PhantomImage image(true);
  ReadNotes notes;
  // The file indices of the pixels at table rows 4 and n - 3, which fall in
  // the first and the last share of a block of the whole image.
  const std::vector<TablePixel> order = PixelsInTableOrder(image, {}, notes);
  const std::int64_t early = order[4].index, late = order[order.size() - 3].index;
  const std::string expected =
      image.Name() + ": spectrum " + std::to_string(early) + " is cut short";
  for (const auto& unreadable :
       {std::vector<std::int64_t>{early, late}, std::vector<std::int64_t>{late, early}}) {
    const CutShort cut(image, unreadable);
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      ImagingSampleSource source(cut, choices, {}, notes, Parallelism{threads});
      Eigen::MatrixXd block;
      try {
        source.Read(0, source.Samples(), block);
        ADD_FAILURE() << "no refusal";
      } catch (const EDataFormat& e) {
        EXPECT_EQ(std::string(e.what()), expected);
      }
    }
  }
}

}  // namespace
}  // namespace vantor
