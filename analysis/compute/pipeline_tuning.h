// The sizes at which the analysis changes its route, as fields with the
// program's defaults rather than constants, so that a test crosses each with a
// table of a few dozen values.
#pragma once

#include "data/dataset.h"

namespace vantor {

struct PipelineTuning {
  // Beyond either the classic analysis never runs (its Jacobi takes at most 300
  // variables, its report layout a few hundred thousand values): the table gets
  // the precise analysis, and a tall one the block route.
  int classicMaxVariables = TabbedVarCapacity;
  int classicMaxSamples = TabbedSampleCapacity;
  // Samples per block of the block route: 2048 x 500 variables is 8 MB, small
  // beside the table, large enough for the BLAS kernels to run at full speed.
  int blockRows = 2048;
};

}  // namespace vantor
