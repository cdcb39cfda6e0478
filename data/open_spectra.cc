// OpenSpectra over the imzML reader. Until the reader is in the tree the
// command line links without it and refuses imaging files in plain words.
#include "data/open_spectra.h"

#include "data/file_errors.h"

#if __has_include("data/imzml_file.h")
#include "data/imzml_file.h"
#define VANTOR_HAS_IMZML_READER 1
#endif

namespace vantor {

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
