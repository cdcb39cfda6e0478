// The source of spectra an imaging file is read through, chosen by the file:
// an imzML file (with its .ibd beside it) is the one kind so far. The reader's
// errors leave as its exceptions; a path of no imaging kind is EDataFormat.
#pragma once

#include <memory>
#include <string>

#include "data/spectra.h"

namespace vantor {

struct SpectraOptions {
  bool verifyChecksum = false;  // check the stored MD5 or SHA-1 of every array
};

// Whether the path names an imaging file ("NAME.imzML", any letter case).
bool IsImagingPath(const std::string& path);

// `progress` is asked while the file's index is read, and may cancel.
std::unique_ptr<SpectrumSource> OpenSpectra(const std::string& path, const SpectraOptions& options,
                                            const Progress& progress = {});

}  // namespace vantor
