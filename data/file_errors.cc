/*
 * Builds the file exceptions and their message texts. A failed system call enters at
 * InOutErrorFromErrno, which maps the errno through InOutCodeFromErrno and then picks an
 * EInOutError constructor: the one-argument form takes its text from InOutErrorMessage, the other
 * uses the text it is given. The finished exception is returned, and throwing it is left to the
 * caller.
 */
#include "data/file_errors.h"

#include <cerrno>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vantor {

namespace {

// Joins the parts with appends: GCC 12 warns falsely (-Wrestrict) about chains
// of operator+ on a literal at -O3.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts)
    text.append(part);
  return text;
}

}  // namespace

EStringListError::EStringListError(int index)
    : Exception(Joined({"List index out of bounds (", std::to_string(index), ")"})) {}

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : Exception(Joined({"Cannot open file \"", path, "\". ", reason})) {}

std::string InOutErrorMessage(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kFileAccessDenied:
      return "File access denied";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default: {
      std::string message = "I/O error ";
      message += std::to_string(code);
      return message;
    }
  }
}

int InOutCodeFromErrno(int errnum) {
  switch (errnum) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kFileAccessDenied;
    case ENOSPC:
      return kDiskFull;
    // The number passes through unchanged and may equal an unrelated code: EINTR, 4 on Linux,
    // comes out as kTooManyOpenFiles. A caller must compare result and input to tell.
    default:
      return errnum;
  }
}

EInOutError InOutErrorFromErrno(int errnum) {
  int code = InOutCodeFromErrno(errnum);
  // ENOENT is the one named error whose number is its code.
  if (code != errnum || errnum == ENOENT) return EInOutError(code);
  // The text is built here because InOutErrorMessage would take an unmapped 4 for "Too many open
  // files".
  std::string message = "I/O error ";
  message += std::to_string(errnum);
  return EInOutError(errnum, message);
}

// The message uses the parameter, as the base is constructed before code_ is set.
EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), code_(code) {}

EInOutError::EInOutError(int code, const std::string& message) : Exception(message), code_(code) {}

}  // namespace vantor
