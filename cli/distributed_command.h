// vantor-pca --distributed on every rank of an MPI job (a build with
// -DVANTOR_MPI=ON, run under mpirun).
//
// Every rank opens the data file as the streaming path does, never whole: a
// text table through its index pass and blocks parsed from the mapped file,
// an image's spectra binned a block at a time (cli/streaming_command.h); then
// the distributed route (analysis/distributed/distributed_route.h) over its
// share of the samples, with the method the plan gives (the classic choices
// in the precise analysis when no method is asked for). Rank 0 alone plans and
// checks the outputs before any read, shows the read notes and the progress,
// writes the compact report and the tables, T² and Q, a saved model and the
// plots from the result it gathered, all put in place together, and prints the
// summary. The other ranks print nothing but their own errors. A failure on
// any rank before the outputs are committed leaves no file written. Returns
// the exit status (3: no convergence, on rank 0).
#pragma once

#include "analysis/distributed/rank_group.h"
#include "cli/options.h"

namespace vantor {

int RunDistributedCommand(const Options& options, char separator, RankGroup& group);

}  // namespace vantor
