/*
 * Gives each progress stage a fixed display text; the strings are literals, so callers need not
 * free them.
 */
#include "data/progress.h"

namespace vantor {

const char* ProgressStageName(ProgressStage stage) {
  switch (stage) {
    case ProgressStage::Reading:
      return "reading";
    case ProgressStage::Statistics:
      return "statistics";
    case ProgressStage::Decomposition:
      return "decomposition";
    case ProgressStage::Writing:
      return "writing";
    case ProgressStage::Waiting:
      return "waiting for another run";
  }
  // Reached only by a value outside the enumerators.
  return "working";
}

}  // namespace vantor
