#include "cli/run_choices.h"

namespace vantor {

ReadOptions ReadingOf(const Options& options, char separator) {
  ReadOptions reading;
  reading.decimalSeparator = separator;
  reading.memoryBudget = options.MemoryLimit.value_or(0);
  return reading;
}

PcaOptions AnalysisChoices(const Options& options) {
  PcaOptions pca;
  pca.NormaliseSD = options.NormaliseSD;
  pca.Analysis = options.Analysis;
  pca.Decompose = options.Decompose;
  // Within the classic sizes every factor is computed whatever A is: the Q limit
  // needs all the eigenvalues beyond the A kept. Beyond them the count limits
  // the factors computed, and T² and Q say they are not available.
  pca.Components = options.Components;
  return pca;
}

}  // namespace vantor
