// Running a check as an unprivileged user: root follows no file permissions, so
// a suite run as root runs its link and permission cases in a child process
// that has dropped to the user "nobody" and owns the test's folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vantor {

// Runs `check`, which returns "" when all is well and otherwise what went wrong,
// and fails the test with its answer. As root the check runs in a child as
// "nobody", with `folder` handed to that user first; skipped where that fails.
template <class Check>
void ExpectUnprivileged(const std::filesystem::path& folder, Check check) {
  if (::geteuid() != 0) {
    EXPECT_EQ(check(), "");
    return;
  }
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    if (::chown(folder.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 ||
        ::setuid(65534) != 0) {
      ::_exit(2);
    }
    std::string answer;
    try {
      answer = check();
    } catch (const std::exception& e) {
      answer = std::string("exception: ") + e.what();
    }
    if (::write(channel[1], answer.data(), answer.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Back to root, so that the folder is removed with the rest.
  if (::chown(folder.c_str(), 0, 0) != 0) ADD_FAILURE() << "cannot take the folder back";
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(answer, "");
}

}  // namespace vantor
