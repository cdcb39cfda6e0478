// The root of the system's error kinds, the floating-point faults and the
// refused settings; the file errors are in data/file_errors.h. Every failure leaves a routine as
// one of these exceptions, carrying the exact message a user sees; nothing in the core catches or
// translates them. The window shows what(), the command line prints it.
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

}  // namespace vantor
