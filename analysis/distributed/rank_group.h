// The ranks of one MPI job running one analysis, and how they stop together.
//
// RankGroup starts MPI (MPI_Init) and ends it (MPI_Finalize) with its life,
// unless MPI was started already (a test's main), which then ends it. Every collective step of a
// run is bracketed by an agreement: each rank says whether its local work succeeded (an
// MPI_Allreduce of one int), and only when all did does the data's own collective follow. A rank
// that fails anywhere agrees "no" once and stops; the others meet that "no" at their next agreement
// and stop too, so no rank waits for ever in a collective another will never enter. The failing
// rank tells its own error (ranks other than 0 prefix it with "rank N: "); the others raise
// RankFailure, which rank 0 shows and the other ranks keep to themselves.
#pragma once

#include <mpi.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace vantor {

// Another rank failed and said so on its own standard error.
class RankFailure : public std::runtime_error {
 public:
  RankFailure(int rank, int ranks);
  int rank;  // the lowest rank that failed
};

class RankGroup {
 public:
  RankGroup(int& argc, char**& argv);
  ~RankGroup();
  RankGroup(const RankGroup&) = delete;
  RankGroup& operator=(const RankGroup&) = delete;

  int Rank() const { return rank_; }
  int Size() const { return size_; }
  bool Leader() const { return rank_ == 0; }
  MPI_Comm Comm() const { return MPI_COMM_WORLD; }

  // Every rank says whether it may go on; RankFailure when another may not. A
  // rank that says false does not learn more: it stops with its own error.
  void Agree(bool ok);
  // `work`, then the agreement: an exception of `work` is agreed as a failure
  // and raised again.
  void Step(const std::function<void()>& work);
  // The failure of this rank outside any step (before the first, after the
  // last), agreed so that the others stop, unless it was agreed already.
  void AgreeFailure();
  // The collective steps are over: a later failure (rank 0 writing the report)
  // is this rank's alone, and no rank waits for its agreement.
  void EndCollectives() { stopped_ = true; }
  // The prefix of this rank's error messages: "" on rank 0, "rank N: " else.
  std::string MessagePrefix() const;

 private:
  bool owner_ = false;  // started MPI, so ends it
  int rank_ = 0, size_ = 1;
  bool stopped_ = false;  // no agreement is to come: one failed, or the steps are over
};

}  // namespace vantor
