#include "data/imzml_arrays.h"

#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>

#include "data/file_errors.h"

namespace vantor {

static_assert(std::endian::native == std::endian::little,
              "the .ibd is little-endian and is read without swapping");

bool ReadAt(int fd, void* into, std::size_t size, std::int64_t offset, const std::string& name) {
  auto* bytes = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      const EInOutError system = InOutErrorFromErrno(errno);
      throw EInOutError(system.ErrorCode(), "Cannot read \"" + name + "\": " + system.what());
    }
    if (got == 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

namespace {

[[noreturn]] void Refuse(const ImzmlArrayPlace& place, const std::string& what) {
  throw EDataFormat("Cannot read \"" + place.ibd + "\": spectrum " +
                    std::to_string(place.spectrum) + ": its " + place.what + " " + what);
}

// Inflates exactly `want` bytes; anything else is refused.
void Inflate(const std::vector<unsigned char>& stored, std::vector<unsigned char>& into,
             std::size_t want, const ImzmlArrayPlace& place) {
  into.resize(want + 1);  // one byte more, to see a stream that runs long
  z_stream z{};
  if (inflateInit(&z) != Z_OK) Refuse(place, "cannot be inflated (zlib would not start)");
  z.next_in = const_cast<unsigned char*>(stored.data());
  z.next_out = into.data();
  std::size_t inLeft = stored.size(), outLeft = into.size();
  int status = Z_OK;
  while (status == Z_OK) {
    // zlib counts in 32 bits; arrays past 4 GiB go in slices.
    const uInt inSlice = static_cast<uInt>(std::min<std::size_t>(inLeft, UINT_MAX));
    const uInt outSlice = static_cast<uInt>(std::min<std::size_t>(outLeft, UINT_MAX));
    z.avail_in = inSlice;
    z.avail_out = outSlice;
    status = inflate(&z, Z_NO_FLUSH);
    inLeft -= inSlice - z.avail_in;
    outLeft -= outSlice - z.avail_out;
    if (status == Z_BUF_ERROR && (inLeft == 0 || outLeft == 0)) break;
  }
  const std::string message = z.msg != nullptr ? z.msg : "zlib error";
  inflateEnd(&z);
  const std::size_t made = into.size() - outLeft;
  if (status != Z_STREAM_END && status != Z_BUF_ERROR) {
    Refuse(place, "is not a valid zlib stream (" + message + ")");
  }
  if (made > want)
    Refuse(place, "inflates to more than the " + std::to_string(want) + " bytes its points need");
  if (made < want) {
    Refuse(place, "inflates to " + std::to_string(made) + " bytes, fewer than the " +
                      std::to_string(want) + " its points need");
  }
  if (status != Z_STREAM_END) Refuse(place, "is a zlib stream that ends before it is complete");
  if (inLeft > 0) {
    Refuse(place, "is a zlib stream that ends " + std::to_string(inLeft) +
                      " bytes before its encoded length");
  }
  into.resize(want);
}

template <typename T>
void Widen(const unsigned char* bytes, std::size_t n, std::vector<double>& out) {
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    T v;
    std::memcpy(&v, bytes + i * sizeof(T), sizeof(T));
    out[i] = static_cast<double>(v);
  }
}

}  // namespace

void ReadImzmlArray(int fd, const ImzmlArrayRef& ref, const ImzmlArrayPlace& place,
                    ImzmlBuffers& buffers, std::vector<double>& out) {
  const auto points = static_cast<std::size_t>(ref.length);
  const std::size_t bytes = points * static_cast<std::size_t>(ImzmlNumberSize(ref.type));
  buffers.stored.resize(static_cast<std::size_t>(ref.encodedLength));
  if (!ReadAt(fd, buffers.stored.data(), buffers.stored.size(), ref.offset, place.ibd)) {
    Refuse(place, "ends beyond the end of the file: the file was cut short while it was read");
  }
  const unsigned char* data = buffers.stored.data();
  if (ref.zlib) {
    Inflate(buffers.stored, buffers.inflated, bytes, place);
    data = buffers.inflated.data();
  }
  switch (ref.type) {
    case ImzmlNumber::F32:
      return Widen<float>(data, points, out);
    case ImzmlNumber::F64:
      return Widen<double>(data, points, out);
    case ImzmlNumber::I32:
      return Widen<std::int32_t>(data, points, out);
    case ImzmlNumber::I64:
      return Widen<std::int64_t>(data, points, out);
  }
}

}  // namespace vantor
