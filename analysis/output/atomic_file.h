// A file that replaces another in one step, or not at all.
//
// The bytes go to a new temporary file in the target's folder, named
// ".<target name>.vantor-partial-XXXXXX" so that it shows what it is and never
// passes for a report; it is created exclusively, never through a symlink. It
// takes the mode of the regular file it will replace, and its owner and group
// where the process may give them (root replacing a user's file keeps the
// user's); otherwise the mode a plain create gives (0666 less the umask).
// Commit() syncs it and renames it over the target: readers see the old file or
// the whole new one, never a part, and a symlink at the target is replaced, not
// followed. Commit() is Finish() (sync and close, which may fail late on a full
// disk) then Rename(), so that an output set can finish all its files before it
// renames any. Until the rename the target is untouched; a failure, or
// destruction before the rename, removes the temporary file. The signal
// handlers know the temporary file (partial_files.h); only a process killed
// outright leaves it behind. Errors are EInOutError from the system error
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
  // Syncs and closes the temporary file; the target is still untouched.
  void Finish();
  // Renames the finished file over the target.
  void Rename();
  // Removes the temporary file; the target stays as it was. No errors.
  void Abandon() noexcept;
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& TemporaryPath() const { return temporary_; }
  const std::string& Target() const { return target_; }

 private:
  [[noreturn]] void Fail(int errnum);
  std::string target_;
  std::string temporary_;
  void Remove() noexcept;  // unlinks the temporary file once, forgetting it
  int fd_ = -1;
  int place_ = -1;         // in the signal handlers' registry
  bool pending_ = false;   // a temporary file exists that is not yet renamed
  long long written_ = 0;  // bytes written so far
  long long started_ = 0;  // bytes whose write-back to disk has been started
};

// The marker every temporary file's name carries.
inline constexpr std::string_view kPartialMarker = ".vantor-partial-";

}  // namespace vantor
