// How a long step tells its caller how far it is, and how the caller stops it.
//
// A step calls Progress::Check at its stages and now and then within them; the
// callback gets the stage and the share of it done (0 to 1) and returns false to
// cancel, upon which Check throws ECancelled. Every step that takes a Progress
// leaves the data set it was given as it was when it is cancelled. An empty
// callback costs one test per call. It lives with the data layer because the
// readers, the lowest step that takes long, report through it too.
#pragma once

#include <functional>

#include "numeric/errors.h"

namespace vantor {

// Waiting: the files are written and wait for another run's files to be put in
// place in the same folder (analysis/output/output_set.h).
enum class ProgressStage { Reading, Statistics, Decomposition, Writing, Waiting };

// "reading", "statistics", "decomposition", "writing", "waiting for another run".
const char* ProgressStageName(ProgressStage stage);

// The user stopped a step; nothing it would have changed was changed.
class ECancelled : public Exception {
 public:
  ECancelled() : Exception("Cancelled") {}
};

struct Progress {
  std::function<bool(ProgressStage stage, double done)> callback;

  // Throws ECancelled when the callback asks to stop.
  void Check(ProgressStage stage, double done) const {
    if (callback && !callback(stage, done)) throw ECancelled();
  }
};

}  // namespace vantor
