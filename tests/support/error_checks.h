// Checks shared by the test suites: an EInOutError of a given code and message,
// and running a check as an unprivileged user (root ignores file permissions).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/file_errors.h"
#include "numeric/errors.h"

namespace vantor {

// Runs `action` and checks that it raises EInOutError with `code` and `message`.
template <class Action>
void ExpectInOutError(Action action, int code, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no error, expected \"" << message << "\"";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.ErrorCode(), code);
    EXPECT_EQ(error.what(), message);
  }
}

// Runs `action` and expects EInOutError 5 "File access denied" from it. As root,
// which reads and writes whatever it likes, the action runs in a child process
// that has dropped to the user "nobody"; the test is skipped where that fails.
template <class Action>
void ExpectAccessDenied(Action action) {
  if (::geteuid() != 0) return ExpectInOutError(action, kFileAccessDenied, "File access denied");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    try {
      action();
    } catch (const EInOutError& e) {
      ::_exit(e.ErrorCode() == kFileAccessDenied && std::string(e.what()) == "File access denied"
                  ? 0
                  : 1);
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected EInOutError 5 \"File access denied\"";
}

}  // namespace vantor
