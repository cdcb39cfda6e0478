// An error on one rank stops every rank at the next agreement: the failing rank
// keeps its own error, the others learn which rank failed, and none waits in a
// collective another never enters.
#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis/distributed/rank_group.h"

namespace vantor {
namespace {

RankGroup Group() {
  int argc = 0;
  char** argv = nullptr;
  return RankGroup(argc, argv);
}

TEST(RankAgreement, AllSucceedingGoOn) {
  RankGroup group = Group();
  EXPECT_NO_THROW(group.Agree(true));
  EXPECT_NO_THROW(group.Step([] {}));
  EXPECT_EQ(group.MessagePrefix(),
            group.Leader() ? "" : "rank " + std::to_string(group.Rank()) + ": ");
}

TEST(RankAgreement, OneRanksErrorStopsTheOthersWithItsRank) {
  RankGroup group = Group();
  const int failing = group.Size() - 1;
  if (group.Rank() == failing) {
    EXPECT_THROW(group.Step([] { throw std::runtime_error("a sample that does not convert"); }),
                 std::runtime_error);
  } else {
    try {
      group.Step([] {});
      ADD_FAILURE() << "rank " << group.Rank() << " went on past rank " << failing << "'s error";
    } catch (const RankFailure& e) {
      EXPECT_EQ(e.rank, failing);
      EXPECT_NE(std::string(e.what()).find("rank " + std::to_string(failing) + " of "),
                std::string::npos);
    }
  }
  // Every rank has now stopped: a failure found later agrees nothing more, so
  // none waits for the others.
  group.AgreeFailure();
}

TEST(RankAgreement, AFailureBeforeTheFirstStepMeetsTheOthersThere) {
  // Rank 0 fails before any step (its outputs refused), the others at their
  // first step learn of it.
  RankGroup group = Group();
  if (group.Leader()) {
    group.AgreeFailure();
  } else {
    EXPECT_THROW(group.Step([] {}), RankFailure);
  }
}

}  // namespace
}  // namespace vantor
