#include "data/text_cursor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "data/file_errors.h"
#include "data/number_syntax.h"
#include "numeric/errors.h"

namespace vantor {

namespace {

// The file is open only while the constructor reads it, and closed on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

[[noreturn]] void RaiseOpenError(const std::string& path, int errnum) {
  if (errnum == ENOENT) {
    // The system says ENOENT both for a missing file and for a missing folder on
    // the way to it; the user needs to know which.
    struct stat folder;
    if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
      throw EInOutError(kInvalidFilename);
    }
  }
  throw InOutErrorFromErrno(errnum);
}

[[noreturn]] void RaiseTooLarge() {
  throw EInOutError(kDataTooLarge, "File too large: at most " +
                                       std::to_string(MaxTextFileBytes >> 20) + " MiB can be read");
}

// What a path names when it is not a file, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

[[noreturn]] void RaiseNotRegular(const std::string& path, mode_t mode) {
  throw EInOutError(kFileAccessDenied, "Cannot read \"" + path + "\": it is " + KindOf(mode) +
                                           ", and only a regular file can be read as data");
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

TextCursor::TextCursor(const std::string& path) {
  // Read only. Other programs are not kept from writing meanwhile (POSIX has no
  // share modes), but the whole text is taken in one read right away. The open
  // does not wait: a FIFO without a writer would otherwise hold the program
  // before it could be refused.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaiseOpenError(path, errno);
  FileDescriptor file(fd);

  struct stat info;
  if (::fstat(fd, &info) != 0) throw InOutErrorFromErrno(errno);
  // A folder opens fine for reading on this system; refuse it the way a file
  // that may not be read is refused.
  if (S_ISDIR(info.st_mode)) throw EInOutError(kFileAccessDenied);
  // A pipe or a device has no end the program can count on (/dev/zero never ends).
  if (!S_ISREG(info.st_mode)) RaiseNotRegular(path, info.st_mode);
  if (info.st_size > MaxTextFileBytes) RaiseTooLarge();
  // Regular files never block; the flag only served the open.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw InOutErrorFromErrno(errno);
  }

  // The size at the open is what is read: a file that another program is still
  // writing gives the text it had then, not whatever it grows to.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (info.st_size >= MappedFromBytes) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) throw InOutErrorFromErrno(errno);
    // Read front to back once: ask for read-ahead, the kernel's default for
    // mappings is more timid.
    ::madvise(map, size, MADV_SEQUENTIAL);
    map_ = map;
    mapBytes_ = size;
    text_ = std::string_view(static_cast<const char*>(map), size);
    return;
  }
  buffer_.reset(new char[size + 1]);
  std::size_t used = 0;
  while (used < size) {
    ssize_t got = ::read(fd, buffer_.get() + used, size - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw InOutErrorFromErrno(errno);
    }
    if (got == 0) break;  // cut short meanwhile: the text is what is left
    used += static_cast<std::size_t>(got);
  }
  text_ = std::string_view(buffer_.get(), used);
}

TextCursor::~TextCursor() {
  if (map_ != nullptr) ::munmap(map_, mapBytes_);
}

void TextCursor::Release(std::size_t from, std::size_t upTo) {
  if (map_ == nullptr) return;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGE_SIZE));
  const std::size_t begin = (from + page - 1) / page * page;
  const std::size_t end = std::min(upTo, mapBytes_) / page * page;
  if (end <= begin) return;
  // A private, read-only mapping of a file: dropped pages fault back in from it.
  ::madvise(static_cast<char*>(map_) + begin, end - begin, MADV_DONTNEED);
}

bool TextCursor::AtEndOfText() const {
  return pos_ >= text_.size();
}

std::string_view TextCursor::ReadRestOfLineView() {
  std::string_view rest = text_.substr(pos_);
  std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) {
    pos_ = text_.size();
    return rest;
  }
  std::size_t end = lf;
  if (end > 0 && rest[end - 1] == '\r') --end;  // CR LF ends the line as LF does
  pos_ += end;
  return rest.substr(0, end);
}

std::string TextCursor::ReadRestOfLine() {
  return std::string(ReadRestOfLineView());
}

void TextCursor::SkipPastLineEnd() {
  std::size_t lf = text_.find('\n', pos_);
  pos_ = lf == std::string_view::npos ? text_.size() : lf + 1;
}

std::string_view TextCursor::NextToken() {
  while (pos_ < text_.size() && IsBlank(text_[pos_]))
    ++pos_;
  std::size_t begin = pos_;
  while (pos_ < text_.size() && !IsBlank(text_[pos_]))
    ++pos_;
  return text_.substr(begin, pos_ - begin);
}

std::int32_t TextCursor::ReadIntegerToken() {
  std::string_view token = NextToken();
  if (token.empty()) return 0;
  std::int32_t value = 0;
  if (!ConvertDecimalInteger(token, value)) throw EInOutError(kInvalidNumericInput);
  return value;
}

double TextCursor::ReadRealToken() {
  std::string_view token = NextToken();
  if (token.empty()) return 0.0;
  double value = 0.0;
  switch (ConvertDecimalReal(token, '.', value)) {
    case RealConversion::kOk:
      return value;
    case RealConversion::kOverflow:
      throw EOverflow();
    case RealConversion::kSyntax:
      break;
  }
  throw EInOutError(kInvalidNumericInput);
}

}  // namespace vantor
