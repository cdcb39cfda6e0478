// The error kinds of the whole system. Every failure leaves a routine as one of
// these exceptions, carrying the exact message a user sees; nothing in the core
// catches or translates them. The window shows what(), the command line prints it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor {

// The text a user sees for an error message, in the error box and on the command
// line alike: a full stop is added when the last byte sorts after "." (so "File
// not found" becomes "File not found.").
std::string AsShown(std::string_view message);

// Root of the system's error kinds.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A failed file operation, with the code of the failure (2 "File not found",
// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input",
// any other code "I/O error <code>").
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);                     // message from the table above
  EInOutError(int code, const std::string& message);  // a message of our own
  int ErrorCode() const { return code_; }

 private:
  int code_;
};

// Codes of EInOutError that the readers and writers raise by name.
constexpr int kFileNotFound = 2;
constexpr int kInvalidFilename = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kFileAccessDenied = 5;
constexpr int kReadBeyondEnd = 100;
constexpr int kDiskFull = 101;
constexpr int kInvalidNumericInput = 106;

// The message of an EInOutError code, as the table above gives it.
std::string InOutErrorMessage(int code);

// Maps an operating-system error number (errno) to the EInOutError code that the
// same failure had on the original platform: ENOENT -> 2, ENOTDIR and ENAMETOOLONG -> 3, EMFILE and
// ENFILE -> 4, EACCES, EPERM, EROFS and EISDIR -> 5, ENOSPC -> 101; any other
// errno stays as it is.
int InOutCodeFromErrno(int errnum);

// The EInOutError of a failed system call: the mapped code with its message, or,
// for an errno the table does not name, that number with "I/O error <errno>" (so
// EIO, errno 5, is not shown as code 5 "File access denied").
EInOutError InOutErrorFromErrno(int errnum);

// An element fetched beyond the end of a string list: "List index out of bounds (<index>)".
class EStringListError : public Exception {
 public:
  explicit EStringListError(int index);
};

// Floating-point faults. Underflow and inexact results are not faults.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// A setting the user typed that cannot be used; the message names the setting and
// says what it needs.
class EInvalidSetting : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened for loading into a view:
// "Cannot open file "<path>". <system reason>".
class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& path, const std::string& reason);
};

}  // namespace vantor
