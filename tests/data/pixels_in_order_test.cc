// The index pass over a file that seeks, read on several threads: the same
// pixels in the same order, the same TIC note (its count and first spectrum in
// file order) and, of spectra that cannot be read, the same first refusal as
// the pass in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/file_errors.h"
#include "data/imaging/peak_table.h"
#include "tests/data/imzml_files.h"

namespace vantor {
namespace {

using imzml_test::Draft;
using imzml_test::PhantomOptions;

TEST(PixelsInOrder, SharesOfAFileGiveThePassInTurn) {
  const PhantomOptions o;
  const TempFolder folder;
  Draft draft = DraftOf(imzml_test::MakePhantom(o), o);
  ASSERT_GT(draft.spectra.size(), 20u);
  // Stated TICs off in spectra of the second and the last share of three.
  for (const std::size_t s : {std::size_t{14}, draft.spectra.size() - 2})
    imzml_test::SetParam(draft.spectra[s].params, "MS:1000285", "1.5");
  const imzml_test::Written written = WriteFiles(folder, draft);
  const auto file = ImzmlFile::Open(written.imzml);
  ReadNotes inTurn;
  const std::vector<TablePixel> one = PixelsInTableOrder(*file, {}, inTurn, Parallelism{1});
  ASSERT_EQ(inTurn.ticMismatches, 2);
  ASSERT_EQ(inTurn.firstTicMismatch, 14);
  for (const int threads : {2, 3, 7}) {
    SCOPED_TRACE(threads);
    ReadNotes notes;
    const std::vector<TablePixel> shared =
        PixelsInTableOrder(*file, {}, notes, Parallelism{threads});
    EXPECT_EQ(notes.ticMismatches, inTurn.ticMismatches);
    EXPECT_EQ(notes.firstTicMismatch, inTurn.firstTicMismatch);
    ASSERT_EQ(shared.size(), one.size());
    for (std::size_t k = 0; k < one.size(); ++k) {
      EXPECT_EQ(shared[k].index, one[k].index);
      EXPECT_EQ(shared[k].x, one[k].x);
      EXPECT_EQ(shared[k].y, one[k].y);
      EXPECT_EQ(shared[k].tic, one[k].tic);
    }
  }
  // The .ibd cut short after opening: the first spectrum it no longer holds.
  std::filesystem::resize_file(written.ibd, draft.ibdSize / 3);
  std::string expected;
  try {
    PixelsInTableOrder(*file, {}, inTurn, Parallelism{1});
  } catch (const EDataFormat& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());
  try {
    ReadNotes notes;
    PixelsInTableOrder(*file, {}, notes, Parallelism{3});
    ADD_FAILURE() << "not refused";
  } catch (const EDataFormat& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

}  // namespace
}  // namespace vantor
