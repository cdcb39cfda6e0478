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

}  // namespace

OpenedReport::OpenedReport(const std::string& path) : path_(path) {
  // The open does not wait, so a FIFO put at the report path cannot hold the
  // window; it is refused below like any other file that has no end to count on.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) RaiseOpenError(path, errno);
  int reason = 0;
  if (::fstat(fd_, &info_) != 0)
    reason = errno;
  else if (S_ISDIR(info_.st_mode))
    reason = EISDIR;
  if (reason != 0 || !S_ISREG(info_.st_mode)) {
    ::close(fd_);
    if (reason != 0) RaiseOpenError(path, reason);
    throw EFOpenError(AbsolutePath(path), "Not a regular file");
  }
}

OpenedReport::~OpenedReport() {
  ::close(fd_);
}

std::size_t OpenedReport::ReadAt(char* into, std::size_t size, std::int64_t offset) const {
  std::size_t used = 0;
  while (used < size) {
    const ssize_t n = ::pread(fd_, into + used, size - used, static_cast<off_t>(offset + used));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseOpenError(path_, errno);
    }
    used += static_cast<std::size_t>(n);
  }
  return used;
}

std::string LoadReportBytes(const std::string& path) {
  const OpenedReport file(path);
  const struct stat& info = file.info();

  // The view holds the text several times over (bytes, decoded text, layout), so
  // a report beyond the limit is shown up to it, with a note where it stops.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  const std::size_t wanted = size < kReportViewLimit ? size : kReportViewLimit;
  std::string bytes(wanted, '\0');
  bytes.resize(file.ReadAt(bytes.data(), wanted, 0));
  if (size > kReportViewLimit) bytes += kReportViewCutNote;
  return bytes;
}

}  // namespace vantor
