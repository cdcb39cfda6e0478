#include "analysis/distributed/rank_group.h"

namespace vantor {

RankFailure::RankFailure(int failed, int ranks)
    : std::runtime_error("Stopped: rank " + std::to_string(failed) + " of " +
                         std::to_string(ranks) +
                         " could not go on (its own message says why); nothing was written"),
      rank(failed) {}

RankGroup::RankGroup(int& argc, char**& argv) {
  int running = 0;
  MPI_Initialized(&running);
  owner_ = running == 0;
  if (owner_) MPI_Init(&argc, &argv);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
  MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

RankGroup::~RankGroup() {
  if (owner_) MPI_Finalize();
}

void RankGroup::Agree(bool ok) {
  // The lowest failed rank, or Size() when none failed.
  int mine = ok ? size_ : rank_, lowest = size_;
  MPI_Allreduce(&mine, &lowest, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
  if (lowest == size_) return;
  // Every rank now knows: none agrees again.
  stopped_ = true;
  if (ok) throw RankFailure(lowest, size_);
}

void RankGroup::Step(const std::function<void()>& work) {
  try {
    work();
  } catch (const RankFailure&) {
    throw;
  } catch (...) {
    Agree(false);
    throw;
  }
  Agree(true);
}

void RankGroup::AgreeFailure() {
  if (!stopped_) Agree(false);
}

std::string RankGroup::MessagePrefix() const {
  return rank_ == 0 ? std::string() : "rank " + std::to_string(rank_) + ": ";
}

}  // namespace vantor
