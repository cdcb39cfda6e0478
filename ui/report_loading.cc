#include "ui/report_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

[[noreturn]] void RaiseOpenError(const std::string& path, int errnum) {
  throw EFOpenError(AbsolutePath(path), std::strerror(errnum));
}

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string LoadReportBytes(const std::string& path) {
  // The open does not wait, so a FIFO put at the report path cannot hold the
  // window; it is refused below like any other file that has no end to count on.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) RaiseOpenError(path, errno);
  struct stat info;
  if (::fstat(file.fd, &info) != 0) RaiseOpenError(path, errno);
  if (S_ISDIR(info.st_mode)) RaiseOpenError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) throw EFOpenError(AbsolutePath(path), "Not a regular file");

  // The view holds the text several times over (bytes, decoded text, layout), so
  // a report beyond the limit is shown up to it, with a note where it stops.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  const std::size_t wanted = size < kReportViewLimit ? size : kReportViewLimit;
  std::string bytes(wanted, '\0');
  std::size_t used = 0;
  while (used < wanted) {
    const ssize_t n = ::read(file.fd, bytes.data() + used, wanted - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseOpenError(path, errno);
    }
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  if (size > kReportViewLimit) bytes += kReportViewCutNote;
  return bytes;
}

}  // namespace vantor
