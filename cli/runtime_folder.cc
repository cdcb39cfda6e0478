/*
 * Sets the variable up in the constructor and undoes it in the destructor; folder_ links the two
 * and is filled last, once both folder and variable exist.
 */
#include "cli/runtime_folder.h"

#include <cstdlib>
#include <filesystem>

namespace vantor {

PrivateRuntimeFolder::PrivateRuntimeFolder() {
  // A variable set to an empty string also counts as set.
  if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string pattern = (base / "vantor-runtime-XXXXXX").string();
  // mkdtemp makes it 0700 and ours, which is what Qt requires of it.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  if (::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 0) != 0) {
    std::filesystem::remove(pattern, ec);
    return;
  }
  folder_ = pattern;
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace vantor
