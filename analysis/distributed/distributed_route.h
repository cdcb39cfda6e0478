// The pipeline's route across the ranks of an MPI job: the block route's steps
// (analysis/compute/streaming.h), each rank over its share of the source, the ranks' statistics
// merged between them.
//
// Every rank opens the same source and takes a contiguous range of its samples
// (ShareOf: rank r of K gets [n r / K, n (r + 1) / K), so the ranks in order
// hold the table in order). Pass 1 on every rank, one MPI_Allreduce of the
// moments (moments_reduce.h), the column decisions on every rank from the same
// merged moments; for Poisson scaling the further pass and a second reduction.
// Rank 0 decomposes and broadcasts the loadings and the centres, the ranks
// score their own samples, and rank 0 gathers the scores, the squared norms
// and the per-sample divisors and row means into the result, which it alone
// assembles, as the block route does: the tables, T², Q, the report and a saved
// model are then written from one record by the code of a single process. The
// other ranks return an empty computation. The value table is never gathered;
// rank 0 holds the gathered n x (factors + 1) doubles (+ 2 n for the divisors
// and Poisson's row means) beside its result's n x factors scores.
//
// MPI counts in ints: more than 2^31 - 1 numbers in the moments' record (some
// 46 000 variables) is refused before the first pass (EInvalidSetting). Each
// step is a RankGroup step: an error on one rank (a sample that fails a
// row step, a file that changed) stops every rank at the next agreement, not in
// a collective. A decomposition that does not converge is NonConvergenceError
// on rank 0 and RankFailure elsewhere.
#pragma once

#include "analysis/compute/compute_pca.h"
#include "analysis/compute/pca_options.h"
#include "analysis/compute/streaming.h"
#include "analysis/distributed/rank_group.h"

namespace vantor {

// Rank `rank`'s samples of `samples` among `ranks`.
SampleRange ShareOf(int samples, int rank, int ranks);

// On every rank with the same source, method and options (those of the plan:
// analysis_plan.h); rank 0's computation is the run's.
PcaComputation RunDistributedRoute(RankGroup& group, SampleSource& source, const Method& method,
                                   const PcaOptions& options, const Progress& progress);

}  // namespace vantor
