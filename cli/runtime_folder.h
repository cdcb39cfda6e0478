// A private runtime folder for the plotting module's Qt, when the session has none.
//
// Qt warns on standard error when XDG_RUNTIME_DIR is not set, even under
// --quiet; a service or cron job usually runs without it. While an object of
// this class lives, XDG_RUNTIME_DIR names a fresh folder of mode 0700 under the
// temporary folder; it is removed with its contents afterwards. A variable the
// user set is left alone, and so is the environment when no folder can be made
// (Qt then warns as it would have).
#pragma once

#include <string>

namespace vantor {

class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder();
  ~PrivateRuntimeFolder();
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

 private:
  std::string folder_;  // empty when none was made
};

}  // namespace vantor
