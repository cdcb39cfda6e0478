// Writing a phantom's draft into a test's folder, reading every spectrum of an
// imzML file back, the official examples' paths and the options that have
// even a small XML parsed in pieces, for the reader's tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/imzml_file.h"
#include "tests/data/imzml_writer.h"
#include "tests/data/temp_files.h"

namespace vantor::imzml_test {

struct Written {
  std::string imzml, ibd;
  bool ok = true;  // false when the file system would not hold the .ibd
};

inline Written WriteFiles(const TempFolder& folder, const Draft& draft,
                          const std::string& ibdExtension = ".ibd") {
  Written w{folder.Path("image.imzML"), folder.Path("image" + ibdExtension)};
  WriteXml(RenderXml(draft), w.imzml);
  w.ok = WriteIbd(draft, w.ibd);
  return w;
}

inline std::vector<Spectrum> ReadAll(const SpectrumSource& source) {
  std::vector<Spectrum> all;
  source.ForEach([&](const Spectrum& s) { all.push_back(s); }, Progress{});
  return all;
}

// The official examples, beside the project in shared/data/imzml.
inline std::string ExamplePath(const std::string& name) {
  const char* source = std::getenv("VANTOR_SOURCE_DIR");
  return (std::filesystem::path(source != nullptr ? source : VANTOR_FALLBACK_SOURCE_DIR) / ".." /
          "shared" / "data" / "imzml" / name)
      .string();
}

// Any XML parsed in pieces of about `pieceBytes` on three threads, as only a
// large one is by default.
inline ImzmlOptions InPieces(std::size_t pieceBytes = 64) {
  ImzmlOptions options;
  options.tuning.xmlPiecesFromBytes = 0;
  options.tuning.xmlPieceBytes = pieceBytes;
  options.parallelism.threads = 3;
  return options;
}

}  // namespace vantor::imzml_test
