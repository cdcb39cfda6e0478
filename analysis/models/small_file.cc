#include "analysis/models/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "analysis/output/report_target.h"
#include "data/file_errors.h"

namespace vantor {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void ThrowIo(int errnum, const SmallFileRules& rules, const std::string& path) {
  throw EInOutError(InOutCodeFromErrno(errnum), std::string("Cannot read ") + rules.fileKind +
                                                    " \"" + path + "\": " + std::strerror(errnum));
}

}  // namespace

std::string ReadSmallFile(const std::string& path, const SmallFileRules& rules) {
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) ThrowIo(errno, rules, path);
  struct stat info;
  if (::fstat(file.fd, &info) != 0) ThrowIo(errno, rules, path);
  if (!S_ISREG(info.st_mode))
    throw EInOutError(kFileAccessDenied, std::string("Cannot read ") + rules.fileKind + " \"" +
                                             path + "\": it is " + FileKindName(info.st_mode) +
                                             ", not a regular file");
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  if (size > rules.limit) rules.tooLarge(size);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pread(file.fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowIo(errno, rules, path);
    // Cut short by another program since it was opened (or a file whose size
    // is not what it holds): what was read is nothing to trust.
    if (n == 0)
      throw EInOutError(kReadBeyondEnd, std::string("Cannot read ") + rules.fileKind + " \"" +
                                            path + "\": it ended after " + std::to_string(done) +
                                            " of its " + std::to_string(size) +
                                            " bytes; it changed while it was read");
    done += static_cast<std::size_t>(n);
  }
  return text;
}

}  // namespace vantor
