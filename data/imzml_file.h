// An imzML image (NAME.imzML with its NAME.ibd or NAME.IBD beside it) as a
// source of spectra that streams: opening parses the XML once with a SAX
// parser (a large one in pieces on several threads, ParseImzmlXml) into an
// index of where each spectrum's arrays lie and checks all that can be checked
// without reading them; ForEach then reads one spectrum at a time with `pread`
// into buffers reused between spectra, so memory is the index plus a few
// spectra whatever the file size. In continuous mode (IMS:1000030) the shared
// m/z array is read once.
//
// Open refuses, with an EDataFormat naming the file (the .imzML and the
// spectrum's line for what the XML states, the .ibd for what it does not
// hold), the spectrum (0-based, in file order) where there is one, and what is
// wrong: a UUID (IMS:1000080) that is not the .ibd's first 16 bytes, an .ibd
// shorter than its UUID, an array whose offset lies beyond the .ibd or that
// runs past its end (the file cut short), an uncompressed encoded length that
// is not points x value size, an intensity array of another length than its
// m/z array, in continuous mode an m/z array other than the first spectrum's,
// a position below 1 or beyond the declared image size (IMS:1000042/43), two
// spectra at one position; and whatever ParseImzmlXml refuses. ForEach refuses
// what only reading shows (ReadImzmlArray): a zlib stream of the wrong size, an
// .ibd cut short since it was opened. A missing file is an EInOutError naming
// it. With verifyChecksum the .ibd's stored SHA-1 (IMS:1000091) and MD5
// (IMS:1000090) are computed and a mismatch, or a file that states neither, is
// refused; without it the .ibd is not read beyond its UUID.
#pragma once

#include <memory>
#include <string>

#include "data/imzml_index.h"
#include "data/read_tuning.h"
#include "data/spectra.h"

namespace vantor {

struct ImzmlOptions {
  bool verifyChecksum = false;
  // How the XML is parsed (ParseImzmlXml); never what it reads as.
  ReadTuning tuning;
  Parallelism parallelism;
};

struct ImzmlBuffers;

class ImzmlFile : public SpectrumSource {
 public:
  // `progress` follows the parse of the XML, which for millions of spectra
  // takes long, and may cancel it.
  static std::unique_ptr<ImzmlFile> Open(const std::string& imzmlPath,
                                         const ImzmlOptions& options = {},
                                         const Progress& progress = {});
  ~ImzmlFile() override;
  ImzmlFile(const ImzmlFile&) = delete;
  ImzmlFile& operator=(const ImzmlFile&) = delete;

  const std::string& Name() const override { return name_; }
  std::int64_t Count() const override { return static_cast<std::int64_t>(index_.spectra.size()); }
  ImageShape Shape() const override { return index_.shape; }
  void ForEach(const std::function<void(const Spectrum&)>& visit,
               const Progress& progress) const override;
  // Reads only the spectra asked for, each where the index puts it.
  void ForIndices(const std::vector<std::int64_t>& indices,
                  const std::function<void(const Spectrum&)>& visit) const override;
  bool Seeks() const override { return true; }

  // The .ibd found beside the .imzML.
  const std::string& BinaryName() const { return ibdName_; }

 private:
  ImzmlFile(std::string name, std::string ibdName, int fd, ImzmlIndex index);
  // Spectrum `i` into `spectrum`: its position, stored TIC and intensities,
  // and its m/z array unless the file is continuous (then read once by the caller).
  void ReadSpectrum(std::int64_t i, ImzmlBuffers& buffers, Spectrum& spectrum) const;

  std::string name_, ibdName_;
  int fd_;
  ImzmlIndex index_;
};

}  // namespace vantor
