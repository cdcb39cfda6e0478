// vantor-pca run as a process in a scratch folder of its own, with only the
// environment given: its exit status and everything it printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantor {

struct ProcessOutcome {
  int status = -1;
  std::string out, err;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ScratchProcessFolder {
 public:
  ScratchProcessFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~ScratchProcessFolder() { std::filesystem::remove_all(dir_); }
  ScratchProcessFolder(const ScratchProcessFolder&) = delete;
  ScratchProcessFolder& operator=(const ScratchProcessFolder&) = delete;

  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

  // Starts the program in the folder with its output in the files `out` and
  // `err`, without waiting for it. Returns its process id, or -1.
  pid_t Start(const std::vector<std::string>& args, const std::string& out = "/dev/null",
              const std::string& err = "/dev/null",
              const std::vector<std::string>& env = {"LC_ALL=C"}) const {
    std::string exe = VANTOR_PCA_EXE;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{exe.data()};
    for (std::string& a : copies)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envCopies = env;
    std::vector<char*> envp;
    for (std::string& e : envCopies)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // The exit status of a started program, 128 + N when signal N ended it.
  static int Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  ProcessOutcome Run(const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {"LC_ALL=C"}) const {
    const std::string outPath = (dir_ / ".stdout").string(), errPath = (dir_ / ".stderr").string();
    ProcessOutcome o;
    const pid_t pid = Start(args, outPath, errPath, env);
    if (pid > 0) o.status = Wait(pid);
    o.out = ReadBytes(outPath);
    o.err = ReadBytes(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return o;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace vantor
