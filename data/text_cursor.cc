#include "data/text_cursor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "data/file_errors.h"
#include "data/mapped_file.h"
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

[[noreturn]] void RaiseTooLarge(std::int64_t limit) {
  const std::string most = limit >= (std::int64_t{1} << 20) ? std::to_string(limit >> 20) + " MiB"
                                                            : std::to_string(limit) + " bytes";
  throw EInOutError(kDataTooLarge, "File too large: at most " + most + " can be read");
}

[[noreturn]] void RaiseChanged(const std::string& name) {
  throw EInOutError(kReadBeyondEnd,
                    "Cannot read \"" + name + "\": the file changed while it was read");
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

TextCursor::TextCursor(std::string_view text, std::string name)
    : name_(std::move(name)), text_(text) {}

TextCursor::TextCursor(const std::string& path, const ReadTuning& tuning) : name_(path) {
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
  if (info.st_size > tuning.maxFileBytes) RaiseTooLarge(tuning.maxFileBytes);
  // Regular files never block; the flag only served the open.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw InOutErrorFromErrno(errno);
  }

  // The size at the open is what is read: a file that another program is still
  // writing gives the text it had then, not whatever it grows to.
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (size > 0 && info.st_size >= tuning.mapFromBytes) {
    auto map = std::make_unique<MappedFile>(fd, size);
    // Without a guard left (other mappings hold them all) the file is read
    // into a buffer instead, as a smaller one is.
    if (map->Mapped()) {
      text_ = std::string_view(map->Data(), size);
      map_ = std::move(map);
      return;
    }
  }
  buffer_.reset(new char[size + 1]);
  std::size_t used = 0;
  while (used < size) {
    ssize_t got = ::read(fd, buffer_.get() + used, size - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw InOutErrorFromErrno(errno);
    }
    if (got == 0) RaiseChanged(path);  // cut short since the size was taken
    used += static_cast<std::size_t>(got);
  }
  text_ = std::string_view(buffer_.get(), used);
}

TextCursor::~TextCursor() = default;

void TextCursor::Release(std::size_t from, std::size_t upTo) {
  if (map_) map_->Release(from, upTo);
}

void TextCursor::CheckUnchanged() const {
  if (map_ && map_->Changed()) RaiseChanged(name_);
}

std::pair<int, int> TextCursor::PlaceOf(std::size_t at) const {
  const std::string_view before = text_.substr(0, std::min(at, text_.size()));
  const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lf = before.rfind('\n');
  const std::size_t lineStart = lf == std::string_view::npos ? 0 : lf + 1;
  return {line, static_cast<int>(before.size() - lineStart) + 1};
}

std::string TextCursor::WhereIs(std::size_t at) const {
  const auto [line, column] = PlaceOf(at);
  return "in \"" + name_ + "\" at line " + std::to_string(line) + ", column " +
         std::to_string(column);
}

void TextCursor::RaiseInvalidNumber(std::size_t at) const {
  // A file cut short meanwhile tells that, not what its zeros read as.
  CheckUnchanged();
  throw EInOutError(kInvalidNumericInput,
                    InOutErrorMessage(kInvalidNumericInput) + " " + WhereIs(at));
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
  tokenStart_ = begin;
  while (pos_ < text_.size() && !IsBlank(text_[pos_]))
    ++pos_;
  return text_.substr(begin, pos_ - begin);
}

std::int32_t TextCursor::ReadIntegerToken() {
  std::string_view token = NextToken();
  if (token.empty()) return 0;
  std::int32_t value = 0;
  if (!ConvertDecimalInteger(token, value)) RaiseInvalidNumber(tokenStart_);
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
  RaiseInvalidNumber(tokenStart_);
}

}  // namespace vantor
