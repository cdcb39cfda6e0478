// Phantom imzML images for the reader's tests: a small image of known shapes,
// each with spectra of its own drawn as Poisson counts, written as an
// .imzML/.ibd pair in either mode, any number type, with or without zlib,
// pixels left out and spectra shuffled; and the truth the reader must give
// back. The XML is first built as a draft that a test may break (a wrong
// offset, a missing accession) before it is written, so that each broken
// variant is the good file with one fault.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/imzml_index.h"

namespace vantor::imzml_test {

struct PhantomOptions {
  bool continuous = true;
  ImzmlNumber mzType = ImzmlNumber::F64;
  ImzmlNumber intensityType = ImzmlNumber::F32;
  bool zlib = false;
  bool shuffle = true;
  bool missing = true;  // leave out some pixels: an irregular raster
  int width = 7, height = 5;
  int points = 160;  // of the shared m/z axis
  unsigned seed = 7;
  std::int64_t dataStart = 16;  // where the first array lies in the .ibd
  std::string encoding = "UTF-8";
  bool obsoleteIntegerTypes = false;  // IMS:1000141/142 for the integer types
  bool typeInArray = false;           // the number type in each array, not in its group
  bool writeZ = false;                // state IMS:1000052 = 1
  std::string uuidForm = "plain";     // or "braces": {8-4-4-4-12}, upper case
};

// One spectrum as the reader must give it back: values as the stored type
// holds them, widened to double.
struct PixelTruth {
  int x = 0, y = 0;
  double tic = 0;
  std::vector<double> mz, intensity;
};

struct Phantom {
  int width = 0, height = 0;
  double pixelSize = 25;
  std::vector<PixelTruth> spectra;  // in file order
};

struct Param {
  std::string accession, value;
};

struct DraftArray {
  std::string group;
  std::vector<Param> params;
};

struct DraftSpectrum {
  std::vector<Param> params, scan;
  std::vector<DraftArray> arrays;  // m/z then intensity
};

struct Draft {
  std::string encoding;
  std::vector<Param> fileContent, scanSettings;
  std::vector<std::pair<std::string, std::vector<Param>>> groups;
  std::vector<DraftSpectrum> spectra;
  std::vector<std::pair<std::int64_t, std::string>>
      ibd;  // pieces at their offsets; the rest are holes
  std::int64_t ibdSize = 0;
};

inline Param* FindParam(std::vector<Param>& params, const std::string& accession) {
  for (Param& p : params) {
    if (p.accession == accession) return &p;
  }
  return nullptr;
}

inline void SetParam(std::vector<Param>& params, const std::string& accession,
                     const std::string& value) {
  if (Param* p = FindParam(params, accession)) {
    p->value = value;
  } else {
    params.push_back({accession, value});
  }
}

inline void RemoveParam(std::vector<Param>& params, const std::string& accession) {
  std::erase_if(params, [&](const Param& p) { return p.accession == accession; });
}

// The shape a pixel belongs to: 0 background, 1 a disc, 2 a square; each has
// its own peaks.
inline int ShapeOf(int x, int y, int width, int height) {
  const double dx = x - 0.6 * width, dy = y - 0.55 * height;
  if (dx * dx + dy * dy <= 0.1 * width * height) return 1;
  if (x <= width / 3 && y <= height / 2) return 2;
  return 0;
}

inline double AsStored(double v, ImzmlNumber type) {
  switch (type) {
    case ImzmlNumber::F32:
      return static_cast<double>(static_cast<float>(v));
    case ImzmlNumber::F64:
      return v;
    case ImzmlNumber::I32:
      return static_cast<double>(static_cast<std::int32_t>(v));
    case ImzmlNumber::I64:
      return static_cast<double>(static_cast<std::int64_t>(v));
  }
  return v;
}

inline Phantom MakePhantom(const PhantomOptions& o) {
  Phantom phantom;
  phantom.width = o.width;
  phantom.height = o.height;
  std::mt19937 random(o.seed);
  // Peaks (centre, height) of each shape, on an m/z axis from 20 to 100.
  const std::vector<std::vector<std::pair<double, double>>> peaks = {
      {{27.023, 40}, {41.039, 25}},
      {{27.023, 10}, {56.050, 80}, {73.065, 30}},
      {{41.039, 15}, {86.097, 60}}};
  for (int y = 1; y <= o.height; ++y) {
    for (int x = 1; x <= o.width; ++x) {
      if (o.missing && (x + 2 * y) % 7 == 0) continue;
      PixelTruth p;
      p.x = x;
      p.y = y;
      const auto& shape = peaks[static_cast<std::size_t>(ShapeOf(x, y, o.width, o.height))];
      for (int i = 0; i < o.points; ++i) {
        const double mz = 20 + 80.0 * i / o.points + 0.0001 * i;
        double rate = 0.4;
        for (const auto& [centre, height] : shape)
          rate += height * std::exp(-std::pow((mz - centre) / 0.3, 2));
        const double count = std::poisson_distribution<int>(rate)(random);
        // Processed spectra keep only the points that counted, as a peak
        // picker's output would; continuous ones keep every point.
        if (!o.continuous && count == 0) continue;
        p.mz.push_back(AsStored(mz, o.mzType));
        p.intensity.push_back(AsStored(count, o.intensityType));
      }
      for (const double v : p.intensity)
        p.tic += v;
      phantom.spectra.push_back(std::move(p));
    }
  }
  if (o.shuffle) std::shuffle(phantom.spectra.begin(), phantom.spectra.end(), random);
  return phantom;
}

inline std::string Bytes(const std::vector<double>& values, ImzmlNumber type) {
  std::string out;
  const auto put = [&](auto v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
  };
  for (const double v : values) {
    switch (type) {
      case ImzmlNumber::F32:
        put(static_cast<float>(v));
        break;
      case ImzmlNumber::F64:
        put(v);
        break;
      case ImzmlNumber::I32:
        put(static_cast<std::int32_t>(v));
        break;
      case ImzmlNumber::I64:
        put(static_cast<std::int64_t>(v));
        break;
    }
  }
  return out;
}

inline std::string Compressed(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 6);
  out.resize(size);
  return out;
}

inline const char* TypeAccession(ImzmlNumber type, bool obsolete) {
  switch (type) {
    case ImzmlNumber::F32:
      return "MS:1000521";
    case ImzmlNumber::F64:
      return "MS:1000523";
    case ImzmlNumber::I32:
      return obsolete ? "IMS:1000141" : "MS:1000519";
    case ImzmlNumber::I64:
      return obsolete ? "IMS:1000142" : "MS:1000522";
  }
  return "";
}

inline const std::string kUuid = "\x55\x4a\x27\xfa\x79\xd2\x47\x66\x9a\x2c\x86\x2e\x6d\x78\xb1\xf3";

inline Draft DraftOf(const Phantom& phantom, const PhantomOptions& o) {
  Draft d;
  d.encoding = o.encoding;
  std::string hex;
  for (const char c : kUuid) {
    char b[3];
    std::snprintf(b, sizeof b, o.uuidForm == "braces" ? "%02X" : "%02x",
                  static_cast<unsigned char>(c));
    hex += b;
  }
  if (o.uuidForm == "braces") {
    hex = "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
          hex.substr(16, 4) + "-" + hex.substr(20) + "}";
  }
  d.fileContent = {
      {"MS:1000579", ""}, {"IMS:1000080", hex}, {o.continuous ? "IMS:1000030" : "IMS:1000031", ""}};
  d.scanSettings = {{"IMS:1000042", std::to_string(phantom.width)},
                    {"IMS:1000043", std::to_string(phantom.height)},
                    {"IMS:1000046", "25.0"},
                    {"IMS:1000047", "25.0"}};
  const char* compression = o.zlib ? "MS:1000574" : "MS:1000576";
  std::vector<Param> mzGroup = {{compression, ""}, {"MS:1000514", ""}, {"IMS:1000101", "true"}};
  std::vector<Param> intensityGroup = {
      {compression, ""}, {"MS:1000515", ""}, {"IMS:1000101", "true"}};
  const Param mzType{TypeAccession(o.mzType, o.obsoleteIntegerTypes), ""};
  const Param intensityType{TypeAccession(o.intensityType, o.obsoleteIntegerTypes), ""};
  if (!o.typeInArray) {
    mzGroup.push_back(mzType);
    intensityGroup.push_back(intensityType);
  }
  d.groups = {{"mzArray", mzGroup}, {"intensityArray", intensityGroup}};
  d.ibd.push_back({0, kUuid});
  std::int64_t at = o.dataStart;
  const auto place = [&](const std::vector<double>& values, ImzmlNumber type,
                         const Param& typeParam, const char* group) {
    std::string bytes = Bytes(values, type);
    if (o.zlib) bytes = Compressed(bytes);
    DraftArray a{group,
                 {{"IMS:1000103", std::to_string(values.size())},
                  {"IMS:1000102", std::to_string(at)},
                  {"IMS:1000104", std::to_string(bytes.size())}}};
    if (o.typeInArray) a.params.push_back(typeParam);
    d.ibd.push_back({at, std::move(bytes)});
    at += static_cast<std::int64_t>(d.ibd.back().second.size());
    return a;
  };
  DraftArray shared;
  if (o.continuous && !phantom.spectra.empty())
    shared = place(phantom.spectra.front().mz, o.mzType, mzType, "mzArray");
  for (const PixelTruth& p : phantom.spectra) {
    DraftSpectrum s;
    char tic[40];
    std::snprintf(tic, sizeof tic, "%.17g", p.tic);
    s.params = {{"MS:1000579", ""}, {"MS:1000285", tic}};
    s.scan = {{"IMS:1000050", std::to_string(p.x)}, {"IMS:1000051", std::to_string(p.y)}};
    if (o.writeZ) s.scan.push_back({"IMS:1000052", "1"});
    s.arrays.push_back(o.continuous ? shared : place(p.mz, o.mzType, mzType, "mzArray"));
    s.arrays.push_back(place(p.intensity, o.intensityType, intensityType, "intensityArray"));
    d.spectra.push_back(std::move(s));
  }
  d.ibdSize = at;
  return d;
}

inline std::string CvParams(const std::vector<Param>& params, const std::string& indent) {
  std::string out;
  for (const Param& p : params) {
    out += indent + "<cvParam cvRef=\"" + p.accession.substr(0, p.accession.find(':')) +
           "\" accession=\"" + p.accession + "\" name=\"\"";
    if (!p.value.empty()) out += " value=\"" + p.value + "\"";
    out += "/>\n";
  }
  return out;
}

inline std::string RenderXml(const Draft& d) {
  // A contact name with an accented letter, in the declared encoding.
  const std::string accent = d.encoding == "ISO-8859-1" ? "\xE9" : "\xC3\xA9";
  std::string x = "<?xml version=\"1.0\" encoding=\"" + d.encoding + "\"?>\n";
  x += "<mzML xmlns=\"http://psi.hupo.org/ms/mzml\" version=\"1.1\">\n";
  x += "  <fileDescription>\n    <fileContent>\n" + CvParams(d.fileContent, "      ") +
       "    </fileContent>\n";
  x += "    <contact>\n      <cvParam cvRef=\"MS\" accession=\"MS:1000586\" name=\"contact name\" "
       "value=\"Ren" +
       accent + "e\"/>\n    </contact>\n  </fileDescription>\n";
  x += "  <referenceableParamGroupList count=\"" + std::to_string(d.groups.size()) + "\">\n";
  for (const auto& [id, params] : d.groups) {
    x += "    <referenceableParamGroup id=\"" + id + "\">\n" + CvParams(params, "      ") +
         "    </referenceableParamGroup>\n";
  }
  x += "  </referenceableParamGroupList>\n";
  x += "  <scanSettingsList count=\"1\">\n    <scanSettings id=\"s1\">\n" +
       CvParams(d.scanSettings, "      ") + "    </scanSettings>\n  </scanSettingsList>\n";
  x += "  <run id=\"r1\">\n    <spectrumList count=\"" + std::to_string(d.spectra.size()) + "\">\n";
  for (std::size_t i = 0; i < d.spectra.size(); ++i) {
    const DraftSpectrum& s = d.spectra[i];
    x += "      <spectrum id=\"Scan=" + std::to_string(i + 1) + "\" index=\"" + std::to_string(i) +
         "\" defaultArrayLength=\"0\">\n";
    x += CvParams(s.params, "        ");
    x += "        <scanList count=\"1\">\n          <scan>\n" + CvParams(s.scan, "            ") +
         "          </scan>\n        </scanList>\n";
    x += "        <binaryDataArrayList count=\"" + std::to_string(s.arrays.size()) + "\">\n";
    for (const DraftArray& a : s.arrays) {
      x += "          <binaryDataArray encodedLength=\"0\">\n";
      if (!a.group.empty())
        x += "            <referenceableParamGroupRef ref=\"" + a.group + "\"/>\n";
      x += CvParams(a.params, "            ") +
           "            <binary/>\n          </binaryDataArray>\n";
    }
    x += "        </binaryDataArrayList>\n      </spectrum>\n";
  }
  x += "    </spectrumList>\n  </run>\n</mzML>\n";
  return x;
}

// Writes the .ibd with its holes left sparse; false when the file system will
// not hold a file of its size.
inline bool WriteIbd(const Draft& d, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(d.ibdSize)) == 0;
  for (const auto& [offset, bytes] : d.ibd) {
    if (!ok) break;
    ok = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
         static_cast<ssize_t>(bytes.size());
  }
  ::close(fd);
  return ok;
}

inline void WriteXml(const std::string& xml, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(xml.data(), 1, xml.size(), f);
  std::fclose(f);
}

}  // namespace vantor::imzml_test
