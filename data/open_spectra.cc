// OpenSpectra over the imzML reader. Until the reader is in the tree the
// command line links without it and refuses imaging files in plain words.
#include "data/open_spectra.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "data/file_errors.h"

#if __has_include("data/imzml_file.h")
#include "data/imzml_file.h"
#define VANTOR_HAS_IMZML_READER 1
#endif

namespace vantor {

bool IsImagingPath(const std::string& path) {
  static constexpr std::string_view kExtension = ".imzml";
  if (path.size() <= kExtension.size()) return false;
  return std::equal(
      kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::unique_ptr<SpectrumSource> OpenSpectra(const std::string& path,
                                            [[maybe_unused]] const SpectraOptions& options) {
  if (!IsImagingPath(path))
    throw EDataFormat("Cannot read \"" + path +
                      "\" as an imaging file: its name does not end in .imzML");
#ifdef VANTOR_HAS_IMZML_READER
  ImzmlOptions imzml;
  imzml.verifyChecksum = options.verifyChecksum;
  return std::make_unique<ImzmlFile>(path, imzml);
#else
  throw EDataFormat("Cannot read \"" + path + "\": this build has no imzML reader");
#endif
}

}  // namespace vantor
