// How many principal components a model keeps, and why, in words for the report.
//
// ChooseComponents takes every eigenvalue the decomposition computed (largest
// first, covariance with divisor n, exact zeros beyond the rank). The rank is the
// number of eigenvalues above 0. A count the user gave is used when it lies in
// 1..rank; otherwise it is an EInvalidSetting naming the setting and the range.
// Without one: eigenvalues above 1 (Kaiser's rule) under unit-variance scaling,
// where 1 is the variance of one original variable; under any other scaling, and
// on an uncentred run (whose eigenvalues share out the total sum of squares, not
// a variance), the fewest factors whose eigenvalues reach 90 % of their sum. Both rules keep at
// least 1 component when the rank is at least 1, and 0 only for a rank of 0.
#pragma once

#include <Eigen/Core>
#include <optional>
#include <string>

#include "analysis/compute/method.h"

namespace vantor {

struct ComponentChoice {
  int count = 0;     // A
  std::string rule;  // a sentence for the report, e.g. "eigenvalues above 1 (Kaiser's rule)"
};

inline constexpr const char* kKaiserRule = "eigenvalues above 1 (Kaiser's rule)";
inline constexpr const char* kNinetyPercentRule = "fewest factors reaching 90 % of the variance";
inline constexpr const char* kUserRule = "chosen by the user";
inline constexpr const char* kNoVarianceRule = "none: no eigenvalue above 0";

// Eigenvalues above 0.
int EigenRank(const Eigen::VectorXd& eigenvalues);

ComponentChoice ChooseComponents(const Eigen::VectorXd& eigenvalues, Method::Scaling scaling,
                                 std::optional<int> userCount = std::nullopt, bool centred = true);

}  // namespace vantor
