// The imzML reader gives back every spectrum a phantom was written with, in
// every mode, number type and compression, and reads the format's two
// official examples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/file_errors.h"
#include "data/imzml_file.h"
#include "tests/data/imzml_files.h"

namespace vantor {
namespace {

ImzmlOptions Verified() {
  ImzmlOptions options;
  options.verifyChecksum = true;
  return options;
}

using imzml_test::Draft;
using imzml_test::MakePhantom;
using imzml_test::Phantom;
using imzml_test::PhantomOptions;
using imzml_test::ReadAll;
using imzml_test::WriteFiles;

std::string TypeName(ImzmlNumber t) {
  switch (t) {
    case ImzmlNumber::F32:
      return "f32";
    case ImzmlNumber::F64:
      return "f64";
    case ImzmlNumber::I32:
      return "i32";
    case ImzmlNumber::I64:
      return "i64";
  }
  return "?";
}

std::string Describe(const PhantomOptions& o) {
  return std::string(o.continuous ? "continuous" : "processed") + " m/z " + TypeName(o.mzType) +
         " intensity " + TypeName(o.intensityType) + (o.zlib ? " zlib" : "") +
         (o.obsoleteIntegerTypes ? " obsolete" : "") + (o.typeInArray ? " own-type" : "") + " " +
         o.encoding + " uuid " + o.uuidForm;
}

// Opens the written pair and checks every spectrum against the phantom's
// truth: same order, positions, stored TIC and exactly the stored values.
void ExpectReadsBack(const std::string& imzml, const Phantom& truth, const PhantomOptions& o) {
  SCOPED_TRACE(Describe(o));
  const auto file = ImzmlFile::Open(imzml);
  ASSERT_EQ(file->Count(), static_cast<std::int64_t>(truth.spectra.size()));
  const ImageShape shape = file->Shape();
  EXPECT_EQ(shape.width, truth.width);
  EXPECT_EQ(shape.height, truth.height);
  EXPECT_EQ(shape.pixelSizeX, 25.0);
  EXPECT_EQ(shape.pixelSizeY, 25.0);
  EXPECT_EQ(shape.continuous, o.continuous);
  const std::vector<Spectrum> read = ReadAll(*file);
  ASSERT_EQ(read.size(), truth.spectra.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Spectrum& s = read[i];
    const auto& t = truth.spectra[i];
    SCOPED_TRACE("spectrum " + std::to_string(i));
    EXPECT_EQ(s.index, static_cast<std::int64_t>(i));
    EXPECT_EQ(s.x, t.x);
    EXPECT_EQ(s.y, t.y);
    EXPECT_EQ(s.z, 1);
    EXPECT_EQ(s.storedTic, t.tic);
    EXPECT_EQ(s.mz, t.mz);
    EXPECT_EQ(s.intensity, t.intensity);
  }
}

TEST(ImzmlRead, EveryModeTypeAndCompressionReadsBackTheTruth) {
  for (const bool continuous : {true, false}) {
    for (const ImzmlNumber mz : {ImzmlNumber::F32, ImzmlNumber::F64}) {
      for (const ImzmlNumber intensity :
           {ImzmlNumber::F32, ImzmlNumber::F64, ImzmlNumber::I32, ImzmlNumber::I64}) {
        for (const bool zlib : {false, true}) {
          PhantomOptions o;
          o.continuous = continuous;
          o.mzType = mz;
          o.intensityType = intensity;
          o.zlib = zlib;
          o.seed =
              static_cast<unsigned>(continuous * 100 + static_cast<int>(intensity) * 10 + zlib);
          const TempFolder folder;
          const Phantom phantom = MakePhantom(o);
          ExpectReadsBack(WriteFiles(folder, DraftOf(phantom, o)).imzml, phantom, o);
        }
      }
    }
  }
}

TEST(ImzmlRead, WritersVariationsReadTheSame) {
  // What writers differ in: the obsolete integer accessions, the type stated
  // in each array rather than its group, a UUID in braces with dashes and in
  // upper case, an ISO-8859-1 XML, a stated z, a full raster in order.
  std::vector<PhantomOptions> cases(6);
  cases[0].obsoleteIntegerTypes = true;
  cases[0].intensityType = ImzmlNumber::I32;
  cases[1].obsoleteIntegerTypes = true;
  cases[1].intensityType = ImzmlNumber::I64;
  cases[1].continuous = false;
  cases[2].typeInArray = true;
  cases[2].continuous = false;
  cases[3].uuidForm = "braces";
  cases[4].encoding = "ISO-8859-1";
  cases[4].writeZ = true;
  cases[5].shuffle = false;
  cases[5].missing = false;
  for (const PhantomOptions& o : cases) {
    const TempFolder folder;
    const Phantom phantom = MakePhantom(o);
    ExpectReadsBack(WriteFiles(folder, DraftOf(phantom, o)).imzml, phantom, o);
  }
}

TEST(ImzmlRead, PhantomHasWhatTheTestsRelyOn) {
  // The reader tests above mean something only if the phantom has missing
  // pixels, shuffled order and spectra that differ between shapes.
  PhantomOptions o;
  o.continuous = false;
  const Phantom phantom = MakePhantom(o);
  EXPECT_LT(phantom.spectra.size(), static_cast<std::size_t>(o.width * o.height));
  EXPECT_FALSE(std::is_sorted(
      phantom.spectra.begin(), phantom.spectra.end(),
      [](const auto& a, const auto& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); }));
  std::set<std::size_t> lengths;
  for (const auto& s : phantom.spectra)
    lengths.insert(s.mz.size());
  EXPECT_GT(lengths.size(), 3u);
}

TEST(ImzmlRead, UpperCaseIbdBesideTheXmlIsFound) {
  PhantomOptions o;
  const TempFolder folder;
  const Phantom phantom = MakePhantom(o);
  const auto written = WriteFiles(folder, DraftOf(phantom, o), ".IBD");
  const auto file = ImzmlFile::Open(written.imzml);
  EXPECT_EQ(file->BinaryName(), written.ibd);
  EXPECT_EQ(ReadAll(*file).size(), phantom.spectra.size());
}

TEST(ImzmlRead, OffsetsBeyondFourGibibytesDoNotWrap) {
  PhantomOptions o;
  o.continuous = false;
  o.zlib = true;
  o.dataStart = (std::int64_t{5} << 30) + 16;
  const TempFolder folder;
  const Phantom phantom = MakePhantom(o);
  const auto written = WriteFiles(folder, DraftOf(phantom, o));
  if (!written.ok) GTEST_SKIP() << "the file system cannot hold a sparse file past 4 GiB";
  ASSERT_GT(std::filesystem::file_size(written.ibd), std::uintmax_t{1} << 32);
  ExpectReadsBack(written.imzml, phantom, o);
}

// A table binned block by block asks for the spectra of its pixels, in the
// table's order: each is the spectrum ForEach gives at that index, in either
// mode, compressed or not, asked for twice or out of file order.
TEST(ImzmlRead, SpectraAskedForByIndexAreThoseOfTheWholeRead) {
  for (const bool continuous : {true, false})
    for (const bool zlib : {false, true}) {
      SCOPED_TRACE(std::string(continuous ? "continuous" : "processed") + (zlib ? ", zlib" : ""));
      PhantomOptions o;
      o.continuous = continuous;
      o.zlib = zlib;
      const TempFolder folder;
      const auto file = ImzmlFile::Open(WriteFiles(folder, DraftOf(MakePhantom(o), o)).imzml);
      const std::vector<Spectrum> all = ReadAll(*file);
      const std::int64_t last = static_cast<std::int64_t>(all.size()) - 1;
      const std::vector<std::int64_t> asked = {last, 0, 3, 3, 1};
      std::size_t k = 0;
      file->ForIndices(asked, [&](const Spectrum& s) {
        const Spectrum& whole = all[static_cast<std::size_t>(asked[k++])];
        EXPECT_EQ(s.index, whole.index);
        EXPECT_EQ(s.x, whole.x);
        EXPECT_EQ(s.y, whole.y);
        EXPECT_EQ(s.mz, whole.mz);
        EXPECT_EQ(s.intensity, whole.intensity);
      });
      EXPECT_EQ(k, asked.size());
    }
}

TEST(ImzmlRead, CancelStopsBetweenSpectra) {
  PhantomOptions o;
  const TempFolder folder;
  const auto file = ImzmlFile::Open(WriteFiles(folder, DraftOf(MakePhantom(o), o)).imzml);
  int visited = 0;
  Progress progress;
  progress.callback = [&](ProgressStage stage, double) {
    return stage == ProgressStage::Reading && visited < 3;
  };
  EXPECT_THROW(file->ForEach([&](const Spectrum&) { ++visited; }, progress), ECancelled);
  EXPECT_EQ(visited, 3);
}

TEST(ImzmlRead, CancelStopsTheParseOfTheXml) {
  PhantomOptions o;
  o.width = 60;
  o.height = 40;  // an XML of several blocks
  const TempFolder folder;
  const auto written = WriteFiles(folder, DraftOf(MakePhantom(o), o));
  ASSERT_GT(std::filesystem::file_size(written.imzml), 3u << 16);
  double last = 0;
  Progress progress;
  progress.callback = [&](ProgressStage stage, double done) {
    EXPECT_EQ(stage, ProgressStage::Reading);
    EXPECT_GT(done, last);
    last = done;
    return done < 0.5;
  };
  EXPECT_THROW(ImzmlFile::Open(written.imzml, {}, progress), ECancelled);
  EXPECT_GE(last, 0.5);
  EXPECT_LT(last, 1.0);
}

TEST(ImzmlRead, ChecksumsAreVerifiedWhenAsked) {
  for (const bool sha1 : {true, false}) {
    PhantomOptions o;
    const TempFolder folder;
    Draft draft = DraftOf(MakePhantom(o), o);
    const auto written = WriteFiles(folder, draft);
    // The digest of the written .ibd, put into its XML the way a writer would.
    const std::string command = std::string(sha1 ? "sha1sum" : "md5sum") + " '" + written.ibd +
                                "' > '" + folder.Path("sum") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream sum(folder.Path("sum"));
    std::string digest;
    sum >> digest;
    // Stated in upper case, which the reader must not mind.
    std::string stated = digest;
    for (char& c : stated)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    imzml_test::SetParam(draft.fileContent, sha1 ? "IMS:1000091" : "IMS:1000090", stated);
    imzml_test::WriteXml(imzml_test::RenderXml(draft), written.imzml);
    EXPECT_NO_THROW(ImzmlFile::Open(written.imzml, Verified()));

    // One byte changed in the data: refused only when asked.
    {
      std::fstream ibd(written.ibd, std::ios::in | std::ios::out | std::ios::binary);
      ibd.seekp(40);
      ibd.put('\x7f');
    }
    EXPECT_NO_THROW(ImzmlFile::Open(written.imzml));
    try {
      ImzmlFile::Open(written.imzml, Verified());
      ADD_FAILURE() << "a damaged .ibd was accepted";
    } catch (const EDataFormat& e) {
      const std::string what = e.what();
      EXPECT_EQ(
          what.rfind(
              "Cannot read \"" + written.ibd + "\": its " + (sha1 ? "SHA-1" : "MD5") + " is ", 0),
          0u)
          << what;
      EXPECT_NE(what.find(", not the " + digest + " its .imzML states"), std::string::npos) << what;
    }
  }
}

TEST(ImzmlRead, VerifyingAFileWithoutChecksumIsRefused) {
  PhantomOptions o;
  const TempFolder folder;
  const auto written = WriteFiles(folder, DraftOf(MakePhantom(o), o));
  try {
    ImzmlFile::Open(written.imzml, Verified());
    ADD_FAILURE() << "verified a file that states no checksum";
  } catch (const EDataFormat& e) {
    EXPECT_STREQ(e.what(),
                 ("Cannot check \"" + written.ibd +
                  "\": its .imzML states no checksum (IMS:1000090 MD5 or IMS:1000091 SHA-1)")
                     .c_str());
  }
}

// The format's two official examples, 3 x 3 pixels written by another program.
TEST(ImzmlRead, OfficialExamples) {
  for (const char* name : {"Example_Continuous.imzML", "Example_Processed.imzML"}) {
    SCOPED_TRACE(name);
    const std::string path = imzml_test::ExamplePath(name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "the official imzML examples are absent";
    // Their stored SHA-1 checks the whole .ibd, read apart from the arrays.
    const auto file = ImzmlFile::Open(path, Verified());
    EXPECT_EQ(file->Count(), 9);
    const ImageShape shape = file->Shape();
    EXPECT_EQ(shape.width, 3);
    EXPECT_EQ(shape.height, 3);
    EXPECT_EQ(shape.pixelSizeX, 100.0);
    EXPECT_EQ(shape.continuous, std::string(name).find("Continuous") != std::string::npos);
    std::set<std::pair<int, int>> positions;
    for (const Spectrum& s : ReadAll(*file)) {
      positions.insert({s.x, s.y});
      double sum = 0;
      for (const double v : s.intensity)
        sum += v;
      ASSERT_FALSE(std::isnan(s.storedTic));
      EXPECT_NEAR(sum, s.storedTic, 1e-12 * s.storedTic) << "spectrum " << s.index;
      // Both store the same axis: 8 399 points 1/12 apart from 100 + 1/12,
      // as 32-bit floats (summed in single precision by their writer, so up to
      // a few units in the last place off the exact grid).
      ASSERT_EQ(s.mz.size(), 8399u);
      ASSERT_EQ(s.intensity.size(), 8399u);
      for (std::size_t i = 0; i < s.mz.size(); ++i) {
        ASSERT_NEAR(s.mz[i], 100 + (i + 1) / 12.0, 2e-4) << "point " << i;
      }
    }
    EXPECT_EQ(positions.size(), 9u);
    EXPECT_EQ(*positions.begin(), std::pair(1, 1));
    EXPECT_EQ(*positions.rbegin(), std::pair(3, 3));
  }
}

}  // namespace
}  // namespace vantor
