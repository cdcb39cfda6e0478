#include "analysis/distributed/moments_reduce.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace vantor {

void MergeFlatMomentsOp(void* in, void* inout, int* len, MPI_Datatype* type) {
  // An exception must not cross MPI's C frames: a record that does not read
  // back is a fault of this program, and the job stops with its message.
  try {
    int bytes = 0;
    MPI_Type_size(*type, &bytes);
    const std::size_t size = static_cast<std::size_t>(bytes) / sizeof(double);
    const double* from = static_cast<const double*>(in);
    double* to = static_cast<double*>(inout);
    for (int k = 0; k < *len; ++k, from += size, to += size) {
      ColumnMoments lower = MomentsFromFlat(std::vector<double>(from, from + size));
      lower.Merge(MomentsFromFlat(std::vector<double>(to, to + size)));
      const std::vector<double> merged = FlatMoments(lower);
      std::copy(merged.begin(), merged.end(), to);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantor-pca: merging the ranks' statistics: %s\n", e.what());
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
}

ColumnMoments AllreduceMoments(const ColumnMoments& mine, MPI_Comm comm) {
  const std::vector<double> flat = FlatMoments(mine);
  std::vector<double> merged(flat.size());
  MPI_Datatype record;
  MPI_Type_contiguous(static_cast<int>(flat.size()), MPI_DOUBLE, &record);
  MPI_Type_commit(&record);
  MPI_Op merge;
  MPI_Op_create(&MergeFlatMomentsOp, /*commute=*/0, &merge);
  MPI_Allreduce(flat.data(), merged.data(), 1, record, merge, comm);
  MPI_Op_free(&merge);
  MPI_Type_free(&record);
  return MomentsFromFlat(merged);
}

}  // namespace vantor
