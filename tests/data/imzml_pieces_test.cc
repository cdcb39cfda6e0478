// The XML parsed in pieces on several threads gives the one parser's index:
// every spectrum's arrays, position, TIC and line, the header's UUID,
// checksums and shape, over writers' variations and line ends; where a cut or
// a piece cannot vouch for what the one parser would see (a spectrum's start
// in a comment, a header param between spectra) the one parser reads it.
// Refusals are compared in imzml_refusal_test.cc.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/imzml_index.h"
#include "tests/data/imzml_files.h"

namespace vantor {
namespace {

using imzml_test::Draft;
using imzml_test::PhantomOptions;

void ExpectSameIndex(const ImzmlIndex& pieces, const ImzmlIndex& one) {
  EXPECT_EQ(pieces.uuid, one.uuid);
  EXPECT_EQ(pieces.md5, one.md5);
  EXPECT_EQ(pieces.sha1, one.sha1);
  EXPECT_EQ(pieces.shape.width, one.shape.width);
  EXPECT_EQ(pieces.shape.height, one.shape.height);
  EXPECT_EQ(pieces.shape.pixelSizeX, one.shape.pixelSizeX);
  EXPECT_EQ(pieces.shape.pixelSizeY, one.shape.pixelSizeY);
  EXPECT_EQ(pieces.shape.continuous, one.shape.continuous);
  ASSERT_EQ(pieces.spectra.size(), one.spectra.size());
  for (std::size_t i = 0; i < one.spectra.size(); ++i) {
    SCOPED_TRACE("spectrum " + std::to_string(i));
    const ImzmlSpectrumRef &a = pieces.spectra[i], &b = one.spectra[i];
    EXPECT_TRUE(a.mz == b.mz);
    EXPECT_TRUE(a.intensity == b.intensity);
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_TRUE(a.storedTic == b.storedTic || (std::isnan(a.storedTic) && std::isnan(b.storedTic)));
  }
}

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
  return text;
}

// The XML of the third spectrum's start, for edits between spectra.
std::string BeforeThirdSpectrum(const std::string& xml, const std::string& insert) {
  std::string out = xml;
  out.insert(out.find("<spectrum id=\"Scan=3\""), insert);
  return out;
}

// Parsed in pieces or, what the pieces cannot vouch for, by one parser; a
// comment is one or the other as the cuts fall.
enum class By { Pieces, OneParser, Either };

TEST(ImzmlPieces, PiecesGiveTheOneParsersIndex) {
  PhantomOptions processed;
  processed.continuous = false;
  PhantomOptions zlib;
  zlib.zlib = true;
  zlib.continuous = false;
  PhantomOptions latin;
  latin.encoding = "ISO-8859-1";
  latin.writeZ = true;
  const std::function<std::string(const std::string&)> asWritten = [](const std::string& x) {
    return x;
  };
  const struct {
    const char* name;
    PhantomOptions options;
    std::function<std::string(const std::string&)> edit;
    By by;
  } cases[] = {
      {"continuous", PhantomOptions(), asWritten, By::Pieces},
      {"processed", processed, asWritten, By::Pieces},
      {"zlib", zlib, asWritten, By::Pieces},
      {"ISO-8859-1 with z", latin, asWritten, By::Pieces},
      {"CR LF line ends", PhantomOptions(),
       [](const std::string& x) { return Replaced(x, "\n", "\r\n"); }, By::Pieces},
      {"CR line ends", PhantomOptions(),
       [](const std::string& x) { return Replaced(x, "\n", "\r"); }, By::Pieces},
      {"one line", PhantomOptions(), [](const std::string& x) { return Replaced(x, "\n", ""); },
       By::Pieces},
      {"a spectrum's start in a comment", PhantomOptions(),
       [](const std::string& x) {
         return BeforeThirdSpectrum(x, "<!-- <spectrum id=\"old\">\n</spectrum> -->\n");
       },
       By::Either},
      {"a header param between spectra", PhantomOptions(),
       [](const std::string& x) {
         return BeforeThirdSpectrum(
             x,
             "<cvParam cvRef=\"IMS\" accession=\"IMS:1000042\" name=\"max count of pixels x\" "
             "value=\"90\"/>\n");
       },
       By::OneParser},
      {"a group defined between spectra", PhantomOptions(),
       [](const std::string& x) {
         return BeforeThirdSpectrum(x, "<referenceableParamGroup id=\"late\"/>\n");
       },
       By::OneParser},
      {"a document type", PhantomOptions(),
       [](const std::string& x) {
         return Replaced(x, "<mzML ",
                         "<!DOCTYPE mzML [<!ATTLIST cvParam unit CDATA \"u\">]>\n<mzML ");
       },
       By::OneParser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFolder folder;
    const Draft draft = DraftOf(imzml_test::MakePhantom(c.options), c.options);
    const std::string path = folder.Path("image.imzML");
    imzml_test::WriteXml(c.edit(imzml_test::RenderXml(draft)), path);
    const ImzmlIndex one = ParseImzmlXml(path, {}, {}, Parallelism{1});
    ASSERT_EQ(one.pieces, 0);
    ASSERT_GT(one.spectra.size(), 20u);
    // A piece a spectrum, several spectra a piece, one piece a round.
    for (const std::size_t pieceBytes :
         {std::size_t{64}, std::size_t{5000}, std::size_t{1} << 20}) {
      SCOPED_TRACE(pieceBytes);
      const ImzmlOptions options = imzml_test::InPieces(pieceBytes);
      const ImzmlIndex pieces = ParseImzmlXml(path, {}, options.tuning, options.parallelism);
      if (c.by == By::Pieces) {
        EXPECT_GT(pieces.pieces, pieceBytes < 5000 ? 10 : 0);
      } else if (c.by == By::OneParser) {
        EXPECT_EQ(pieces.pieces, 0);
      }
      ExpectSameIndex(pieces, one);
    }
  }
}

TEST(ImzmlPieces, TheOfficialExamplesReadTheSameInPieces) {
  for (const char* name : {"Example_Continuous.imzML", "Example_Processed.imzML"}) {
    SCOPED_TRACE(name);
    const std::string path = imzml_test::ExamplePath(name);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "the official imzML examples are absent";
    const ImzmlOptions options = imzml_test::InPieces();
    const ImzmlIndex pieces = ParseImzmlXml(path, {}, options.tuning, options.parallelism);
    EXPECT_GT(pieces.pieces, 1);
    ExpectSameIndex(pieces, ParseImzmlXml(path, {}, {}, Parallelism{1}));
  }
}

}  // namespace
}  // namespace vantor
