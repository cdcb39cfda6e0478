// A file that replaces another in one step, or not at all.
//
// The bytes go to a new temporary file in the target's folder, named
// ".<target name>.vantor-partial-XXXXXX" so that it shows what it is and never
// passes for a report; it is created exclusively, never through a symlink, with
// the mode a plain create gives (0666 less the umask). Commit() syncs it and
// renames it over the target: readers see the old file or the whole new one,
// never a part, and a symlink at the target is replaced, not followed. Until
// Commit() succeeds the target is untouched; a failure, or destruction without
// Commit(), removes the temporary file. A process killed meanwhile leaves only
// the temporary file behind. Errors are EInOutError from the system error
// ("File access denied", "Disk full", "Invalid filename" for a missing folder).
#pragma once

#include <string>
#include <string_view>

#include "data/file_errors.h"

namespace vantor {

class AtomicFile {
 public:
  explicit AtomicFile(const std::string& target);  // creates the temporary file
  ~AtomicFile();                                   // removes it unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Writes all of `bytes`; on failure the temporary file is removed before the raise.
  void Write(std::string_view bytes);
  // Syncs, closes and renames the temporary file over the target.
  void Commit();
  // Removes the temporary file; the target stays as it was. No errors.
  void Abandon() noexcept;
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  [[noreturn]] void Fail(int errnum);
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  long long written_ = 0;  // bytes written so far
  long long started_ = 0;  // bytes whose write-back to disk has been started
};

// The marker every temporary file's name carries.
inline constexpr std::string_view kPartialMarker = ".vantor-partial-";

}  // namespace vantor
