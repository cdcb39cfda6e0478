#include "data/open_spectra.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "data/file_errors.h"

#include "data/imzml_file.h"

namespace vantor {

bool IsImagingPath(const std::string& path) {
  static constexpr std::string_view kExtension = ".imzml";
  if (path.size() <= kExtension.size()) return false;
  return std::equal(
      kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::unique_ptr<SpectrumSource> OpenSpectra(const std::string& path, const SpectraOptions& options,
                                            const Progress& progress) {
  if (!IsImagingPath(path))
    throw EDataFormat("Cannot read \"" + path +
                      "\" as an imaging file: its name does not end in .imzML");
  ImzmlOptions imzml;
  imzml.verifyChecksum = options.verifyChecksum;
  return ImzmlFile::Open(path, imzml, progress);
}

}  // namespace vantor
