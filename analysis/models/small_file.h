// The whole text of a small file of ours (a saved model, a regions file), read
// so that a hostile path cannot hang or mislead the reader: opened without
// blocking (a FIFO is refused, not waited on), a regular file only, refused
// beyond its kind's size limit before anything is read, and refused when it
// ends early (it changed while it was read). Each refusal is an EInOutError
// with the failure's code, or the limit's own message, naming the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

struct SmallFileRules {
  const char* fileKind = "";  // "model file": "Cannot read model file "p": ..."
  std::uint64_t limit = 0;    // bytes
  // Throws the kind's own message for a file of `size` bytes beyond the limit.
  std::function<void(std::uint64_t size)> tooLarge;
};

std::string ReadSmallFile(const std::string& path, const SmallFileRules& rules);

}  // namespace vantor
