// Writing a phantom's draft into a test's folder and reading every spectrum of
// an imzML file back, for the reader's tests.
#pragma once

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

}  // namespace vantor::imzml_test
