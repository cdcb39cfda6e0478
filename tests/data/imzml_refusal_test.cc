// Every way an imzML pair can be broken that the reader must refuse, each the
// good phantom with one fault, refused with the message that names the file,
// the spectrum and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "data/file_errors.h"
#include "data/imzml_file.h"
#include "tests/data/imzml_files.h"

namespace vantor {
namespace {

using imzml_test::Draft;
using imzml_test::FindParam;
using imzml_test::PhantomOptions;
using imzml_test::RemoveParam;
using imzml_test::SetParam;
using imzml_test::Written;

std::vector<imzml_test::Param>& Mz(Draft& d, std::size_t s) {
  return d.spectra[s].arrays[0].params;
}
std::vector<imzml_test::Param>& Intensity(Draft& d, std::size_t s) {
  return d.spectra[s].arrays[1].params;
}
std::string Value(std::vector<imzml_test::Param>& params, const std::string& accession) {
  return FindParam(params, accession)->value;
}
std::vector<imzml_test::Param>& Group(Draft& d, const std::string& id) {
  for (auto& [name, params] : d.groups) {
    if (name == id) return params;
  }
  throw std::logic_error("no group " + id);
}

struct Case {
  std::string name;
  PhantomOptions options;
  std::function<void(Draft&)> breakDraft;
  std::function<void(const Written&, const Draft&)> breakFiles;
  // The whole message; "line #" stands for any line, where the test does not
  // know it.
  std::function<std::string(const Written&, const Draft&)> message;
  bool inOutError = false;
};

PhantomOptions Processed(bool zlib = false) {
  PhantomOptions o;
  o.continuous = false;
  o.zlib = zlib;
  return o;
}

PhantomOptions Continuous(bool zlib = false, bool typeInArray = false) {
  PhantomOptions o;
  o.zlib = zlib;
  o.typeInArray = typeInArray;
  return o;
}

std::string Xml(const Written& w, const std::string& rest) {
  return "Cannot read \"" + w.imzml + "\": " + rest;
}
std::string Ibd(const Written& w, const std::string& rest) {
  return "Cannot read \"" + w.ibd + "\": " + rest;
}

void Truncate(const std::string& path, std::int64_t size) {
  std::filesystem::resize_file(path, size);
}

std::vector<Case> Cases() {
  const auto none = [](const Written&, const Draft&) {};
  const auto same = [](Draft&) {};
  return {
      {"UUID of another file", Continuous(),
       [](Draft& d) {
         SetParam(d.fileContent, "IMS:1000080", "00112233-4455-6677-8899-aabbccddeeff");
       },
       none,
       [](const Written& w, const Draft&) {
         return Ibd(w,
                    "its UUID 554a27fa79d247669a2c862e6d78b1f3 is not the "
                    "00112233445566778899aabbccddeeff of \"" +
                        w.imzml + "\" (IMS:1000080): the two files do not belong together");
       }},
      {"UUID not hexadecimal", Continuous(),
       [](Draft& d) { SetParam(d.fileContent, "IMS:1000080", "0011zz"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w, "line #: the UUID (IMS:1000080) \"0011zz\" is not hexadecimal");
       }},
      {"UUID too short", Continuous(),
       [](Draft& d) { SetParam(d.fileContent, "IMS:1000080", "{0011-2233}"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(
             w,
             "line #: the UUID (IMS:1000080) \"{0011-2233}\" does not have 32 hexadecimal digits");
       }},
      {"no UUID", Continuous(), [](Draft& d) { RemoveParam(d.fileContent, "IMS:1000080"); }, none,
       [](const Written& w, const Draft&) { return Xml(w, "it states no UUID (IMS:1000080)"); }},
      {".ibd shorter than its UUID", Continuous(), same,
       [](const Written& w, const Draft&) { Truncate(w.ibd, 10); },
       [](const Written& w, const Draft&) {
         return Ibd(w, "the file is cut short: it has 10 bytes, fewer than the 16 of its UUID");
       }},
      {".ibd cut short", Processed(), same,
       [](const Written& w, const Draft& d) { Truncate(w.ibd, d.ibdSize - 10); },
       [](const Written& w, const Draft& d) {
         return Ibd(w, "spectrum " + std::to_string(d.spectra.size() - 1) +
                           ": its intensity array ends at byte " + std::to_string(d.ibdSize) +
                           ", beyond the end of the file (" + std::to_string(d.ibdSize - 10) +
                           " bytes): the file is cut short or the length is wrong");
       }},
      {"offset beyond the file", Continuous(),
       [](Draft& d) { SetParam(Intensity(d, 2), "IMS:1000102", std::to_string(d.ibdSize + 100)); },
       none,
       [](const Written& w, const Draft& d) {
         return Ibd(w, "spectrum 2: its intensity array starts at offset " +
                           std::to_string(d.ibdSize + 100) + ", beyond the end of the file (" +
                           std::to_string(d.ibdSize) + " bytes)");
       }},
      {"offset past 2^63/8", Continuous(),
       [](Draft& d) { SetParam(Intensity(d, 1), "IMS:1000102", "9223372036854775807"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 1: the value \"9223372036854775807\" of IMS:1000102 is not a "
                    "whole number "
                    "from 0 to 1152921504606846975");
       }},
      {"offset not whole", Continuous(),
       [](Draft& d) { SetParam(Intensity(d, 1), "IMS:1000102", "12.5"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 1: the value \"12.5\" of IMS:1000102 is not a whole number "
                    "from 0 to "
                    "1152921504606846975");
       }},
      {"negative length", Continuous(),
       [](Draft& d) { SetParam(Intensity(d, 0), "IMS:1000103", "-160"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: the value \"-160\" of IMS:1000103 is not a whole number "
                    "from 0 to "
                    "1152921504606846975");
       }},
      {"encoded length not matching", Continuous(),
       [](Draft& d) { SetParam(Intensity(d, 1), "IMS:1000104", "644"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 1: its intensity array has the encoded length 644 "
                    "(IMS:1000104), not the "
                    "640 bytes of its 160 points");
       }},
      {"zlib stream cut short by its encoded length", Continuous(true),
       [](Draft& d) {
         auto& p = Intensity(d, 2);
         SetParam(p, "IMS:1000104", std::to_string(std::stoll(Value(p, "IMS:1000104")) - 4));
       },
       none,
       [](const Written& w, const Draft&) {
         return Ibd(
             w, "spectrum 2: its intensity array is a zlib stream that ends before it is complete");
       }},
      {"zlib stream longer than its encoded length", Continuous(true),
       [](Draft& d) {
         auto& p = Intensity(d, 2);
         SetParam(p, "IMS:1000104", std::to_string(std::stoll(Value(p, "IMS:1000104")) + 3));
       },
       none,
       [](const Written& w, const Draft&) {
         return Ibd(w,
                    "spectrum 2: its intensity array is a zlib stream that ends 3 bytes before its "
                    "encoded length");
       }},
      {"zlib inflating to more points", Processed(true),
       [](Draft& d) {
         for (auto* p : {&Mz(d, 0), &Intensity(d, 0)}) {
           SetParam(*p, "IMS:1000103", std::to_string(std::stoll(Value(*p, "IMS:1000103")) - 1));
         }
       },
       none,
       [](const Written& w, const Draft& d) {
         Draft copy = d;
         const auto bytes = std::stoll(Value(Mz(copy, 0), "IMS:1000103")) * 8;
         return Ibd(w, "spectrum 0: its m/z array inflates to more than the " +
                           std::to_string(bytes) + " bytes its points need");
       }},
      {"zlib inflating to fewer points", Processed(true),
       [](Draft& d) {
         for (auto* p : {&Mz(d, 3), &Intensity(d, 3)}) {
           SetParam(*p, "IMS:1000103", std::to_string(std::stoll(Value(*p, "IMS:1000103")) + 2));
         }
       },
       none,
       [](const Written& w, const Draft& d) {
         Draft copy = d;
         const auto points = std::stoll(Value(Mz(copy, 3), "IMS:1000103"));
         return Ibd(w, "spectrum 3: its m/z array inflates to " + std::to_string((points - 2) * 8) +
                           " bytes, fewer than the " + std::to_string(points * 8) +
                           " its points need");
       }},
      {"zlib length beyond what its stream holds", Processed(true),
       [](Draft& d) { SetParam(Intensity(d, 1), "IMS:1000103", "1000000000000"); }, none,
       [](const Written& w, const Draft& d) {
         Draft copy = d;
         return Xml(w,
                    "line #, spectrum 1: its intensity array claims 1000000000000 points "
                    "(IMS:1000103), more "
                    "than a zlib stream of " +
                        Value(Intensity(copy, 1), "IMS:1000104") + " bytes can hold");
       }},
      {"arrays of different lengths", Processed(true),
       [](Draft& d) {
         auto& p = Intensity(d, 4);
         SetParam(p, "IMS:1000103", std::to_string(std::stoll(Value(p, "IMS:1000103")) + 1));
       },
       none,
       [](const Written& w, const Draft& d) {
         Draft copy = d;
         const auto points = std::stoll(Value(Mz(copy, 4), "IMS:1000103"));
         return Xml(w, "line #, spectrum 4: its intensity array has " + std::to_string(points + 1) +
                           " points and its m/z array " + std::to_string(points));
       }},
      {"continuous with another m/z array", Continuous(),
       [](Draft& d) { SetParam(Mz(d, 4), "IMS:1000102", "24"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(
             w,
             "line #, spectrum 4: in continuous mode (IMS:1000030) its m/z array is not the one of "
             "spectrum 0 (offset 24, not 16)");
       }},
      {"malformed XML", Continuous(), same,
       [](const Written& w, const Draft&) {
         std::ifstream in(w.imzml, std::ios::binary);
         std::string xml((std::istreambuf_iterator<char>(in)), {});
         xml.replace(xml.find("</spectrum>"), 11, "</spectrun>");
         std::ofstream(w.imzml, std::ios::binary | std::ios::trunc) << xml;
       },
       [](const Written& w, const Draft&) {
         std::ifstream in(w.imzml, std::ios::binary);
         const std::string xml((std::istreambuf_iterator<char>(in)), {});
         const auto line = 1 + std::count(xml.begin(), xml.begin() + xml.find("</spectrun>"), '\n');
         return Xml(w, "line " + std::to_string(line) + ": the XML is malformed (mismatched tag)");
       }},
      {"XML cut short", Continuous(), same,
       [](const Written& w, const Draft&) {
         Truncate(w.imzml, static_cast<std::int64_t>(std::filesystem::file_size(w.imzml) / 2));
       },
       [](const Written& w, const Draft&) {
         return Xml(w, "line #: the XML is malformed (unclosed token)");
       }},
      {"no offset", Continuous(), [](Draft& d) { RemoveParam(Mz(d, 2), "IMS:1000102"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w, "line #, spectrum 2: its m/z array lacks the external offset (IMS:1000102)");
       }},
      {"no array length", Processed(),
       [](Draft& d) { RemoveParam(Intensity(d, 5), "IMS:1000103"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 5: its intensity array lacks the external array length "
                    "(IMS:1000103)");
       }},
      {"no encoded length", Processed(),
       [](Draft& d) { RemoveParam(Intensity(d, 0), "IMS:1000104"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: its intensity array lacks the external encoded length "
                    "(IMS:1000104)");
       }},
      {"no number type", Continuous(false, true),
       [](Draft& d) { RemoveParam(Intensity(d, 1), "MS:1000521"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 1: its intensity array lacks the number type (MS:1000521, "
                    "MS:1000523, "
                    "MS:1000519 or MS:1000522)");
       }},
      {"two number types", Continuous(false, true),
       [](Draft& d) {
         Intensity(d, 0).push_back({"MS:1000523", ""});
       },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: a binaryDataArray states two number types, MS:1000521 and "
                    "MS:1000523");
       }},
      {"16-bit float", Continuous(),
       [](Draft& d) {
         FindParam(Group(d, "intensityArray"), "MS:1000521")->accession = "MS:1000520";
       },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: a binaryDataArray has the obsolete 16-bit float type "
                    "(MS:1000520), "
                    "which imzML does not allow");
       }},
      {"text type", Continuous(),
       [](Draft& d) {
         FindParam(Group(d, "intensityArray"), "MS:1000521")->accession = "MS:1001479";
       },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: a binaryDataArray has the text type (MS:1001479), which "
                    "holds no numbers");
       }},
      {"numpress compression", Continuous(),
       [](Draft& d) { FindParam(Group(d, "mzArray"), "MS:1000576")->accession = "MS:1002312"; },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: a binaryDataArray is compressed with MS:1002312 "
                    "(numpress), which this "
                    "reader does not read; only zlib (MS:1000574) or none (MS:1000576)");
       }},
      {"no m/z array", Processed(),
       [](Draft& d) { d.spectra[3].arrays.erase(d.spectra[3].arrays.begin()); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w, "line #, spectrum 3: it has no m/z array (MS:1000514)");
       }},
      {"unknown group", Continuous(), [](Draft& d) { d.spectra[0].arrays[1].group = "nothere"; },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 0: the referenceableParamGroupRef \"nothere\" names no group "
                    "defined before "
                    "it");
       }},
      {"no position x", Continuous(),
       [](Draft& d) { RemoveParam(d.spectra[3].scan, "IMS:1000050"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w, "line #, spectrum 3: it lacks the position x (IMS:1000050)");
       }},
      {"x beyond the image", Continuous(),
       [](Draft& d) { SetParam(d.spectra[3].scan, "IMS:1000050", "8"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 3: its position x = 8 is outside the declared image width of "
                    "7 pixels "
                    "(IMS:1000042)");
       }},
      {"y beyond the image", Continuous(),
       [](Draft& d) { SetParam(d.spectra[6].scan, "IMS:1000051", "6"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #, spectrum 6: its position y = 6 is outside the declared image height "
                    "of 5 pixels "
                    "(IMS:1000043)");
       }},
      {"x zero", Continuous(), [](Draft& d) { SetParam(d.spectra[2].scan, "IMS:1000050", "0"); },
       none,
       [](const Written& w, const Draft&) {
         return Xml(
             w,
             "line #, spectrum 2: its position x = 0 is outside the image (positions start at 1)");
       }},
      {"two spectra at one position", Continuous(),
       [](Draft& d) { d.spectra[5].scan = d.spectra[2].scan; }, none,
       [](const Written& w, const Draft& d) {
         Draft copy = d;
         return Xml(w, "line #, spectrum 5: it is at the position " +
                           Value(copy.spectra[2].scan, "IMS:1000050") + "," +
                           Value(copy.spectra[2].scan, "IMS:1000051") + " of spectrum 2");
       }},
      {"no mode", Continuous(), [](Draft& d) { RemoveParam(d.fileContent, "IMS:1000030"); }, none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "it states neither continuous (IMS:1000030) nor processed (IMS:1000031) mode");
       }},
      {"both modes", Continuous(),
       [](Draft& d) {
         d.fileContent.push_back({"IMS:1000031", ""});
       },
       none,
       [](const Written& w, const Draft&) {
         return Xml(w,
                    "line #: the file states both continuous (IMS:1000030) and processed "
                    "(IMS:1000031) mode");
       }},
      {"no .ibd", Continuous(), same,
       [](const Written& w, const Draft&) { std::filesystem::remove(w.ibd); },
       [](const Written& w, const Draft&) {
         return Xml(w, "its binary file \"" + w.ibd + "\" (or .IBD) is not there");
       },
       true},
  };
}

// Each refusal is the one parser's also where the XML is parsed in pieces.
const struct {
  const char* name;
  ImzmlOptions options;
} kParses[] = {{"one parser", {}},
               {"pieces", imzml_test::InPieces()},
               {"larger pieces", imzml_test::InPieces(4000)}};

TEST(ImzmlRefusal, EachBrokenVariantIsRefusedWithItsMessage) {
  for (const auto& parse : kParses) {
    SCOPED_TRACE(parse.name);
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name);
      const TempFolder folder;
      Draft draft = DraftOf(imzml_test::MakePhantom(c.options), c.options);
      c.breakDraft(draft);
      const Written written = WriteFiles(folder, draft);
      c.breakFiles(written, draft);
      const std::string expected = c.message(written, draft);
      try {
        const auto file = ImzmlFile::Open(written.imzml, parse.options);
        imzml_test::ReadAll(*file);
        ADD_FAILURE() << "not refused";
      } catch (const Exception& e) {
        std::string what = e.what();
        if (expected.find("line #") != std::string::npos)
          what = std::regex_replace(what, std::regex("line [0-9]+"), "line #");
        EXPECT_EQ(what, expected);
        EXPECT_EQ(dynamic_cast<const EInOutError*>(&e) != nullptr, c.inOutError);
        EXPECT_EQ(dynamic_cast<const EDataFormat*>(&e) != nullptr, !c.inOutError);
      }
    }
  }
}

TEST(ImzmlRefusal, LinesOfRefusalsPointAtTheSpectrum) {
  // A refusal found after the XML is read still names the spectrum's line.
  const PhantomOptions o;
  const TempFolder folder;
  Draft draft = DraftOf(imzml_test::MakePhantom(o), o);
  SetParam(draft.spectra[3].scan, "IMS:1000050", "8");
  const Written written = WriteFiles(folder, draft);
  std::ifstream in(written.imzml, std::ios::binary);
  const std::string xml((std::istreambuf_iterator<char>(in)), {});
  const auto line =
      1 + std::count(xml.begin(), xml.begin() + xml.find("<spectrum id=\"Scan=4\""), '\n');
  for (const auto& parse : kParses) {
    SCOPED_TRACE(parse.name);
    try {
      ImzmlFile::Open(written.imzml, parse.options);
      ADD_FAILURE() << "not refused";
    } catch (const EDataFormat& e) {
      EXPECT_EQ(std::string(e.what()).rfind(
                    Xml(written, "line " + std::to_string(line) + ", spectrum 3: "), 0),
                0u)
          << e.what();
    }
  }
}

TEST(ImzmlRefusal, AnIbdCutShortAfterOpeningIsRefusedWhileRead) {
  const PhantomOptions o = Processed();
  const TempFolder folder;
  const Draft draft = DraftOf(imzml_test::MakePhantom(o), o);
  const Written written = WriteFiles(folder, draft);
  const auto file = ImzmlFile::Open(written.imzml);
  Truncate(written.ibd, draft.ibdSize / 2);
  try {
    imzml_test::ReadAll(*file);
    ADD_FAILURE() << "not refused";
  } catch (const EDataFormat& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind(Ibd(written, "spectrum "), 0), 0u) << what;
    EXPECT_NE(
        what.find(
            " array ends beyond the end of the file: the file was cut short while it was read"),
        std::string::npos)
        << what;
  }
}

}  // namespace
}  // namespace vantor
