/*
 * Fixes the numbers and exact texts of the error types, since callers and users see both.
 * Input/output errors are built in two ways, straight from a code or from a system errno that is
 * first mapped to one, and each result is checked for code and message together. The remaining
 * error kinds are checked by message alone.
 */
#include "data/file_errors.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {

TEST(InOutErrorTest, CodesCarryTheirMessages) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {{2, "File not found"},
               {3, "Invalid filename"},
               {4, "Too many open files"},
               {5, "File access denied"},
               {100, "Read beyond end of file"},
               {101, "Disk full"},
               {106, "Invalid numeric input"},
               {32, "I/O error 32"}};
  // Code 32 has no text of its own and shows the fallback, which puts the number into the message.
  for (const Case& c : cases) {
    EInOutError error(c.code);
    EXPECT_EQ(error.ErrorCode(), c.code);
    EXPECT_STREQ(error.what(), c.message);
  }
}

TEST(InOutErrorTest, SystemErrorsMapToTheirKinds) {
  struct Case {
    int errnum;
    int code;
    const char* message;
  } cases[] = {
      {ENOENT, 2, "File not found"},
      {ENOTDIR, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EISDIR, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      // Unnamed system errors keep their own number, even where it equals a
      // code of the table: EIO is not an access problem.
      {EIO, EIO, "I/O error 5"},
      {EINTR, EINTR, "I/O error 4"},
      {EFBIG, EFBIG, "I/O error 27"},
  };
  for (const Case& c : cases) {
    // The code alone can be ambiguous: EACCES and EIO both end up as 5, yet read "File access
    // denied" and "I/O error 5". Passing the errno straight to the one-argument constructor would
    // give EIO the wrong text.
    EInOutError error = InOutErrorFromErrno(c.errnum);
    EXPECT_EQ(error.ErrorCode(), c.code) << c.errnum;
    EXPECT_STREQ(error.what(), c.message) << c.errnum;
  }
}

TEST(ErrorKindsTest, MessagesAreExact) {
  EXPECT_STREQ(EStringListError(3).what(), "List index out of bounds (3)");
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
  EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
  EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
  EXPECT_STREQ(EFOpenError("/a/b.out", "No such file or directory").what(),
               "Cannot open file \"/a/b.out\". No such file or directory");
}

}  // namespace vantor
