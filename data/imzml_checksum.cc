#include "data/imzml_checksum.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "data/file_errors.h"
#include "data/imzml_arrays.h"

namespace vantor {

std::string DigestOfFile(int fd, long long size, FileDigest digest, const std::string& name) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free);
  const EVP_MD* kind = digest == FileDigest::Md5 ? EVP_md5() : EVP_sha1();
  if (!context || EVP_DigestInit_ex(context.get(), kind, nullptr) != 1) {
    throw EInOutError(kDataTooLarge, "Cannot check \"" + name + "\": the digest cannot be started");
  }
  std::vector<unsigned char> buffer(std::size_t{1} << 20);
  for (long long at = 0; at < size;) {
    const auto chunk = static_cast<std::size_t>(
        std::min<long long>(size - at, static_cast<long long>(buffer.size())));
    if (!ReadAt(fd, buffer.data(), chunk, at, name)) {
      throw EDataFormat("Cannot read \"" + name +
                        "\": the file was cut short while its checksum was computed");
    }
    EVP_DigestUpdate(context.get(), buffer.data(), chunk);
    at += static_cast<long long>(chunk);
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), out, &length);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[out[i] >> 4]);
    hex.push_back(kHex[out[i] & 15]);
  }
  return hex;
}

}  // namespace vantor
