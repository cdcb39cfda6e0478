// A regular file mapped read-only that another program may cut short while it
// is read, without the process dying of it.
//
// Touching a page of a mapping that the file no longer reaches raises SIGBUS,
// whose default ends the process. While a MappedFile lives, a handler (set up
// once, in front of whatever handled SIGBUS before) answers such a fault within
// the mapping by putting zero pages in place of the rest of it and noting that
// the file was cut short; the read goes on over NUL bytes and the reader asks
// Changed() before it trusts what it read. (A page the system cannot read
// from a failing disk faults the same way and is answered the same way.) A
// SIGBUS anywhere else goes to the handler that was there before, or ends the
// process as it always did.
#pragma once

#include <cstddef>

namespace vantor {

class MappedFile {
 public:
  // Maps the first `size` bytes (size > 0) of the open file `fd`, of which it
  // keeps a descriptor of its own to look at the size later. Raises the
  // EInOutError of the system error when the file cannot be mapped; returns
  // with mapped() false when every guard is taken by other mappings.
  MappedFile(int fd, std::size_t size);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Mapped() const { return data_ != nullptr; }
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

  // True when the file was cut short under the mapping: a fault was answered
  // with zeros, or the file is now smaller than what was mapped.
  bool Changed() const;

  // Gives the memory of the whole pages within bytes [from, upTo) back to the
  // system; they read the same afterwards, from the file again.
  void Release(std::size_t from, std::size_t upTo);

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mappedBytes_ = 0;  // whole pages
  int fd_ = -1;
  int slot_ = -1;  // the guard's record of this mapping
};

}  // namespace vantor
