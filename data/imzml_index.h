// What an imzML file's XML says about its spectra, gathered in one streaming
// pass: per spectrum only its pixel position, its stored TIC and where its two
// arrays lie in the .ibd (offset, points, encoded bytes, number type,
// compression), so that the index of ten million spectra stays far smaller
// than their data. The arrays themselves are read by ImzmlFile.
//
// ParseImzmlXml applies the imzML 1.1 format and its ontologies to the XML
// alone: every binaryDataArray takes the cvParams of its
// referenceableParamGroupRef group plus its own; each spectrum needs an m/z
// (MS:1000514) and an intensity (MS:1000515) array, each with offset
// (IMS:1000102), array length (IMS:1000103), encoded length (IMS:1000104) and a
// number type, and a position x and y (IMS:1000050/51; z, IMS:1000052, is 1 when
// absent). A malformed XML, a missing accession, an unknown or obsolete type or
// compression, a negative or non-integral offset or length are EDataFormat
// errors naming the file, the line and the spectrum (0-based, in file order).
// The XML may declare any encoding expat reads (UTF-8, UTF-16, ISO-8859-1,
// US-ASCII). What needs the .ibd (its size, its UUID) is checked by ImzmlFile.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/progress.h"
#include "data/read_tuning.h"
#include "data/spectra.h"
#include "numeric/parallel_for.h"

namespace vantor {

enum class ImzmlNumber : std::uint8_t { F32, F64, I32, I64 };

// Bytes of one stored value of the type.
int ImzmlNumberSize(ImzmlNumber type);

struct ImzmlArrayRef {
  std::int64_t offset = 0;
  std::int64_t length = 0;         // points
  std::int64_t encodedLength = 0;  // bytes in the .ibd
  ImzmlNumber type = ImzmlNumber::F32;
  bool zlib = false;
  bool operator==(const ImzmlArrayRef&) const = default;
};

struct ImzmlSpectrumRef {
  ImzmlArrayRef mz, intensity;
  double storedTic = std::numeric_limits<double>::quiet_NaN();  // NaN: not stated
  std::int64_t line = 0;  // of the spectrum's start tag, for messages
  int x = 0, y = 0, z = 1;
};

struct ImzmlIndex {
  std::string uuid;       // the 16 bytes IMS:1000080 gives
  std::string md5, sha1;  // lowercase hex, empty when not stated
  ImageShape shape;
  std::vector<ImzmlSpectrumRef> spectra;
  // How the spectra were parsed: in this many pieces, 0 by one parser.
  int pieces = 0;
};

// `progress` is asked, at the reading stage, after every block of the XML read
// and may cancel. An XML of tuning.xmlPiecesFromBytes or more is parsed on up
// to `parallelism` threads, its spectrumList cut where spectra start into
// pieces of about tuning.xmlPieceBytes, each parsed with the header's groups
// and mode and its lines counted from the file's start; what that parse
// cannot vouch for, and every refusal, is left to one parser reading the
// whole file, so that the index and each message are the one parser's.
ImzmlIndex ParseImzmlXml(const std::string& path, const Progress& progress = {},
                         const ReadTuning& tuning = {}, Parallelism parallelism = {});

}  // namespace vantor
