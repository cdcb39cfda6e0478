// Reading one array of an imzML spectrum from its .ibd: `pread` at the 64-bit
// offset into a buffer the caller keeps between spectra, zlib inflation for
// MS:1000574, and the little-endian values widened to double. A read that comes
// back short (a file cut short since it was opened), a zlib stream that does
// not inflate to exactly the array's points, are EDataFormat errors naming the
// .ibd, the spectrum and the array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/imzml_index.h"

namespace vantor {

// Bytes kept between arrays so that reading a spectrum allocates nothing once
// the largest array has been seen.
struct ImzmlBuffers {
  std::vector<unsigned char> stored, inflated;
};

// What a message says of the array: "spectrum 3: its m/z array".
struct ImzmlArrayPlace {
  const std::string& ibd;
  std::int64_t spectrum;
  const char* what;  // "m/z array" or "intensity array"
};

void ReadImzmlArray(int fd, const ImzmlArrayRef& ref, const ImzmlArrayPlace& place,
                    ImzmlBuffers& buffers, std::vector<double>& out);

// Reads exactly `size` bytes at `offset`; false when the file ends first.
// Other failures of the system raise its EInOutError naming `name`.
bool ReadAt(int fd, void* into, std::size_t size, std::int64_t offset, const std::string& name);

}  // namespace vantor
