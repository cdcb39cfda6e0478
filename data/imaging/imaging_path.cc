#include <algorithm>
#include <cctype>

#include "data/open_spectra.h"

namespace vantor {

bool IsImagingPath(const std::string& path) {
  static constexpr std::string_view kExtension = ".imzml";
  if (path.size() <= kExtension.size()) return false;
  return std::equal(
      kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace vantor
