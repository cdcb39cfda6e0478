// The column moments of all ranks merged into one record on every rank, with
// the pairwise rule of ColumnMoments::Merge (Chan, Golub & LeVeque), never a
// sum of raw cross-products.
//
// One MPI_Allreduce carries each rank's moments as a single element of a
// contiguous type of FlatMoments' doubles, so that MPI never cuts a record in
// pieces, with a user operation declared non-commutative: MPI then merges the
// ranks' records in rank order, whatever tree it reduces along, and since the
// ranks hold consecutive ranges of samples the result is the moments of the
// whole table in its order, equal to one process's block by block merge to
// rounding. Every rank must pass moments of the same columns and the same kind
// (cross-products or not); a rank without samples passes an empty record of
// that shape, as MomentsPass gives for an empty range.
#pragma once

#include <mpi.h>

#include "analysis/compute/column_moments.h"

namespace vantor {

// The merged moments of every rank's `mine`, on every rank of `comm`.
ColumnMoments AllreduceMoments(const ColumnMoments& mine, MPI_Comm comm);

// The user operation itself (MPI_User_function): each of `len` records of
// `type` in `inout` becomes the merge of the record in `in` (the lower ranks)
// with it. For the tests, which call it without a reduction.
void MergeFlatMomentsOp(void* in, void* inout, int* len, MPI_Datatype* type);

}  // namespace vantor
