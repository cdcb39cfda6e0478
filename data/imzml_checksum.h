// The digest of a whole file, as imzML states it for its .ibd: MD5
// (IMS:1000090) or SHA-1 (IMS:1000091), in lowercase hex, computed with
// OpenSSL's libcrypto over `pread`s of a fixed buffer, whatever the file size.
#pragma once

#include <string>

namespace vantor {

enum class FileDigest { Md5, Sha1 };

// The digest of the first `size` bytes of the open file `fd`, named `name` in
// the errors of a failed read.
std::string DigestOfFile(int fd, long long size, FileDigest digest, const std::string& name);

}  // namespace vantor
