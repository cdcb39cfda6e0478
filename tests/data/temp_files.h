// A private temporary folder per test, and writing byte-exact files into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/scratch_dir.h"

namespace vantor {

// The data tests name the shared scratch folder after what they keep in it.
using TempFolder = ScratchDir;

// The folder of the checked-in fixtures, found through the source folder that the
// test runner names.
inline std::string FixturePath(const std::string& name) {
  const char* source = std::getenv("VANTOR_SOURCE_DIR");
  std::filesystem::path root = source != nullptr ? source : VANTOR_FALLBACK_SOURCE_DIR;
  return (root / "tests" / "data" / "fixtures" / name).string();
}

}  // namespace vantor
