#include "data/imzml_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <numeric>

#include "data/file_errors.h"
#include "data/imzml_arrays.h"
#include "data/imzml_checksum.h"

namespace vantor {

namespace {

// The .ibd beside the .imzML, in either case of the extension.
std::string FindBinary(const std::string& imzmlPath) {
  std::filesystem::path path(imzmlPath);
  for (const char* extension : {".ibd", ".IBD"}) {
    path.replace_extension(extension);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return path.string();
  }
  path.replace_extension(".ibd");
  throw EInOutError(kFileNotFound, "Cannot read \"" + imzmlPath + "\": its binary file \"" +
                                       path.string() + "\" (or .IBD) is not there");
}

class Checks {
 public:
  Checks(const std::string& imzml, const std::string& ibd, long long ibdSize,
         const ImzmlIndex& index)
      : imzml_(imzml), ibd_(ibd), size_(ibdSize), index_(index) {}

  void Run() {
    const auto& spectra = index_.spectra;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
      const ImzmlSpectrumRef& s = spectra[i];
      const auto n = static_cast<std::int64_t>(i);
      Array(n, s.mz, "m/z array");
      Array(n, s.intensity, "intensity array");
      if (s.intensity.length != s.mz.length) {
        Refuse(n, "its intensity array has " + std::to_string(s.intensity.length) +
                      " points and its m/z array " + std::to_string(s.mz.length));
      }
      if (index_.shape.continuous && !(s.mz == spectra.front().mz)) {
        Refuse(
            n,
            "in continuous mode (IMS:1000030) its m/z array is not the one of spectrum 0 (offset " +
                std::to_string(s.mz.offset) + ", not " + std::to_string(spectra.front().mz.offset) +
                ")");
      }
      Position(n, s);
    }
    Duplicates();
  }

 private:
  // What the XML states wrongly names the .imzML and the line; what the .ibd
  // does not hold names the .ibd.
  [[noreturn]] void Refuse(std::int64_t spectrum, const std::string& what) const {
    throw EDataFormat("Cannot read \"" + imzml_ + "\": line " +
                      std::to_string(index_.spectra[static_cast<std::size_t>(spectrum)].line) +
                      ", spectrum " + std::to_string(spectrum) + ": " + what);
  }
  [[noreturn]] void RefuseBinary(std::int64_t spectrum, const std::string& what) const {
    throw EDataFormat("Cannot read \"" + ibd_ + "\": spectrum " + std::to_string(spectrum) + ": " +
                      what);
  }

  void Array(std::int64_t n, const ImzmlArrayRef& a, const char* what) const {
    const std::string its = std::string("its ") + what;
    const std::int64_t bytes = a.length * ImzmlNumberSize(a.type);
    if (!a.zlib && a.encodedLength != bytes) {
      Refuse(n, its + " has the encoded length " + std::to_string(a.encodedLength) +
                    " (IMS:1000104), not the " + std::to_string(bytes) + " bytes of its " +
                    std::to_string(a.length) + " points");
    }
    // Deflate shrinks by at most about 1032:1; a length beyond that is a lie
    // that would have a spectrum's buffer take all memory.
    if (a.zlib && bytes / 1032 > a.encodedLength + 64) {
      Refuse(n, its + " claims " + std::to_string(a.length) +
                    " points (IMS:1000103), more than a zlib stream of " +
                    std::to_string(a.encodedLength) + " bytes can hold");
    }
    if (a.offset > size_ || (a.offset == size_ && a.encodedLength > 0)) {
      RefuseBinary(n, its + " starts at offset " + std::to_string(a.offset) +
                          ", beyond the end of the file (" + std::to_string(size_) + " bytes)");
    }
    if (a.encodedLength > size_ - a.offset) {
      RefuseBinary(n, its + " ends at byte " + std::to_string(a.offset + a.encodedLength) +
                          ", beyond the end of the file (" + std::to_string(size_) +
                          " bytes): the file is cut short or the length is wrong");
    }
  }

  void Position(std::int64_t n, const ImzmlSpectrumRef& s) const {
    const ImageShape& shape = index_.shape;
    const auto outside = [&](const char* axis, int value, const std::string& limit) {
      Refuse(n, std::string("its position ") + axis + " = " + std::to_string(value) +
                    " is outside " + limit);
    };
    if (s.x < 1) outside("x", s.x, "the image (positions start at 1)");
    if (s.y < 1) outside("y", s.y, "the image (positions start at 1)");
    if (s.z < 1) outside("z", s.z, "the image (positions start at 1)");
    if (shape.width > 0 && s.x > shape.width) {
      outside(
          "x", s.x,
          "the declared image width of " + std::to_string(shape.width) + " pixels (IMS:1000042)");
    }
    if (shape.height > 0 && s.y > shape.height) {
      outside(
          "y", s.y,
          "the declared image height of " + std::to_string(shape.height) + " pixels (IMS:1000043)");
    }
  }

  void Duplicates() const {
    const auto& spectra = index_.spectra;
    std::vector<std::uint32_t> order(spectra.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto key = [&](std::uint32_t i) {
      return std::tuple(spectra[i].z, spectra[i].y, spectra[i].x, i);
    };
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return key(a) < key(b); });
    for (std::size_t k = 1; k < order.size(); ++k) {
      const ImzmlSpectrumRef& a = spectra[order[k - 1]];
      const ImzmlSpectrumRef& b = spectra[order[k]];
      if (a.x == b.x && a.y == b.y && a.z == b.z) {
        std::string at = std::to_string(b.x) + "," + std::to_string(b.y);
        if (b.z != 1) at += "," + std::to_string(b.z);
        Refuse(order[k],
               "it is at the position " + at + " of spectrum " + std::to_string(order[k - 1]));
      }
    }
  }

  const std::string &imzml_, &ibd_;
  long long size_;
  const ImzmlIndex& index_;
};

void VerifyChecksums(int fd, long long size, const std::string& ibd, const ImzmlIndex& index) {
  if (index.md5.empty() && index.sha1.empty()) {
    throw EDataFormat("Cannot check \"" + ibd +
                      "\": its .imzML states no checksum (IMS:1000090 MD5 or IMS:1000091 SHA-1)");
  }
  const auto check = [&](const std::string& stored, FileDigest kind, const char* name) {
    if (stored.empty()) return;
    const std::string computed = DigestOfFile(fd, size, kind, ibd);
    if (computed != stored) {
      throw EDataFormat("Cannot read \"" + ibd + "\": its " + name + " is " + computed +
                        ", not the " + stored +
                        " its .imzML states: the file is damaged or not the one written with it");
    }
  };
  check(index.sha1, FileDigest::Sha1, "SHA-1");
  check(index.md5, FileDigest::Md5, "MD5");
}

}  // namespace

std::unique_ptr<ImzmlFile> ImzmlFile::Open(const std::string& imzmlPath,
                                           const ImzmlOptions& options, const Progress& progress) {
  ImzmlIndex index = ParseImzmlXml(imzmlPath, progress, options.tuning, options.parallelism);
  const std::string ibd = FindBinary(imzmlPath);
  const int fd = ::open(ibd.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const EInOutError system = InOutErrorFromErrno(errno);
    throw EInOutError(system.ErrorCode(), "Cannot read \"" + ibd + "\": " + system.what());
  }
  // Owned from here, so that every refusal below closes it.
  std::unique_ptr<ImzmlFile> file(new ImzmlFile(imzmlPath, ibd, fd, ImzmlIndex()));
  struct stat about {};
  if (::fstat(fd, &about) != 0) {
    const EInOutError system = InOutErrorFromErrno(errno);
    throw EInOutError(system.ErrorCode(), "Cannot read \"" + ibd + "\": " + system.what());
  }
  const long long size = about.st_size;
  char uuid[16];
  if (!ReadAt(fd, uuid, sizeof uuid, 0, ibd)) {
    throw EDataFormat("Cannot read \"" + ibd + "\": the file is cut short: it has " +
                      std::to_string(size) + " bytes, fewer than the 16 of its UUID");
  }
  if (std::string(uuid, sizeof uuid) != index.uuid) {
    static const char* kHex = "0123456789abcdef";
    const auto hex = [&](const std::string& bytes) {
      std::string out;
      for (const char c : bytes) {
        out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
        out.push_back(kHex[c & 15]);
      }
      return out;
    };
    throw EDataFormat("Cannot read \"" + ibd + "\": its UUID " +
                      hex(std::string(uuid, sizeof uuid)) + " is not the " + hex(index.uuid) +
                      " of \"" + imzmlPath +
                      "\" (IMS:1000080): the two files do not belong together");
  }
  Checks(imzmlPath, ibd, size, index).Run();
  if (options.verifyChecksum) VerifyChecksums(fd, size, ibd, index);
  file->index_ = std::move(index);
  return file;
}

ImzmlFile::ImzmlFile(std::string name, std::string ibdName, int fd, ImzmlIndex index)
    : name_(std::move(name)), ibdName_(std::move(ibdName)), fd_(fd), index_(std::move(index)) {}

ImzmlFile::~ImzmlFile() {
  ::close(fd_);
}

void ImzmlFile::ReadSpectrum(std::int64_t i, ImzmlBuffers& buffers, Spectrum& spectrum) const {
  const ImzmlSpectrumRef& s = index_.spectra.at(static_cast<std::size_t>(i));
  spectrum.index = i;
  spectrum.x = s.x;
  spectrum.y = s.y;
  spectrum.z = s.z;
  spectrum.storedTic = s.storedTic;
  if (!index_.shape.continuous)
    ReadImzmlArray(fd_, s.mz, {ibdName_, i, "m/z array"}, buffers, spectrum.mz);
  ReadImzmlArray(fd_, s.intensity, {ibdName_, i, "intensity array"}, buffers, spectrum.intensity);
}

void ImzmlFile::ForEach(const std::function<void(const Spectrum&)>& visit,
                        const Progress& progress) const {
  const auto& spectra = index_.spectra;
  if (spectra.empty()) return;
  ImzmlBuffers buffers;
  Spectrum spectrum;
  const bool continuous = index_.shape.continuous;
  if (continuous)
    ReadImzmlArray(fd_, spectra.front().mz, {ibdName_, 0, "m/z array"}, buffers, spectrum.mz);
  const double count = static_cast<double>(spectra.size());
  for (std::size_t i = 0; i < spectra.size(); ++i) {
    ReadSpectrum(static_cast<std::int64_t>(i), buffers, spectrum);
    visit(spectrum);
    progress.Check(ProgressStage::Reading, static_cast<double>(i + 1) / count);
  }
}

void ImzmlFile::ForIndices(const std::vector<std::int64_t>& indices,
                           const std::function<void(const Spectrum&)>& visit) const {
  const auto& spectra = index_.spectra;
  if (indices.empty()) return;
  ImzmlBuffers buffers;
  Spectrum spectrum;
  const bool continuous = index_.shape.continuous;
  if (continuous)
    ReadImzmlArray(fd_, spectra.front().mz, {ibdName_, 0, "m/z array"}, buffers, spectrum.mz);
  for (std::int64_t i : indices) {
    ReadSpectrum(i, buffers, spectrum);
    visit(spectrum);
  }
}

}  // namespace vantor
