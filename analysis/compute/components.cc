#include "analysis/compute/components.h"

#include "numeric/errors.h"

namespace vantor {

int EigenRank(const Eigen::VectorXd& eigenvalues) {
  int rank = 0;
  for (Eigen::Index a = 0; a < eigenvalues.size(); ++a)
    if (eigenvalues(a) > 0) ++rank;
  return rank;
}

ComponentChoice ChooseComponents(const Eigen::VectorXd& eigenvalues, Method::Scaling scaling,
                                 std::optional<int> userCount, bool centred) {
  const int rank = EigenRank(eigenvalues);
  if (userCount) {
    if (rank == 0)
      throw EInvalidSetting("Number of components: " + std::to_string(*userCount) +
                            " asked for, but the data have no variance to keep");
    if (*userCount < 1 || *userCount > rank)
      throw EInvalidSetting("Number of components: " + std::to_string(*userCount) +
                            " is out of range; it must be from 1 to " + std::to_string(rank) +
                            " (the rank of the data)");
    return {*userCount, kUserRule};
  }
  if (rank == 0) return {0, kNoVarianceRule};

  if (scaling == Method::Scaling::Unit && centred) {
    int above = 0;
    for (Eigen::Index a = 0; a < eigenvalues.size(); ++a)
      if (eigenvalues(a) > 1) ++above;
    return {above < 1 ? 1 : above, kKaiserRule};
  }

  double total = 0;
  for (Eigen::Index a = 0; a < eigenvalues.size(); ++a)
    if (eigenvalues(a) > 0) total += eigenvalues(a);
  // 10 * share >= 9 * total rather than share / total >= 0.9: 0.9 has no exact
  // binary value, and an eigenvalue split of exactly 9 to 1 must reach 90 %.
  double share = 0;
  for (int a = 0; a < rank; ++a) {
    share += eigenvalues(a);
    if (10 * share >= 9 * total) return {a + 1, kNinetyPercentRule};
  }
  return {rank, kNinetyPercentRule};
}

}  // namespace vantor
