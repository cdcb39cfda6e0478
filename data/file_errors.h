// The errors of files: a failed file operation with the code it had on the
// platform whose codes users know, a data file that breaks its format, a string
// list read beyond its end (a tabbed line of too few fields), and a file a view
// cannot open. They are of the
// system's root kind (numeric/errors.h) and carry the exact messages users see.
#pragma once

#include <string>

#include "numeric/errors.h"

namespace vantor {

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

// A data file that breaks a rule of its format the readers cannot read past (a
// variable name that would break every table written from it, a file without
// samples where samples are needed). The message names the file and the place.
class EDataFormat : public Exception {
 public:
  explicit EDataFormat(const std::string& message) : Exception(message) {}
};

// An element fetched beyond the end of a string list: "List index out of bounds (<index>)".
class EStringListError : public Exception {
 public:
  explicit EStringListError(int index);
};

// A file that cannot be opened for loading into a view:
// "Cannot open file "<path>". <system reason>".
class EFOpenError : public Exception {
 public:
  EFOpenError(const std::string& path, const std::string& reason);
};

// EInOutError code of a file refused because it asks for more room than a read
// gives (too many names, data lines or values, or too many bytes). The message
// names the limit. 8 is the system code for "not enough memory" on the platform
// whose codes EInOutError carries, and no file operation here reports it.
constexpr int kDataTooLarge = 8;

}  // namespace vantor
