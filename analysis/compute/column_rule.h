// The column steps' one rule: which variables an analysis keeps and how each is
// centred and scaled, decided from the column statistics alone (column_moments.h),
// so the in-memory and the block routes keep, drop and scale alike.
//
// A variable is dropped when its population S.D. (after the row steps) is below
// the method's limit, or is 0 without one (constant); then when the scaling
// cannot divide by it (S.D. 0 for unit and Pareto, a mean not above 0 for root
// mean and Poisson). Kept variables are centred on their means and divided by
// S.D., sqrt(S.D.), sqrt(mean) or 1. Poisson divides each value by
// sqrt(row mean x column mean) first, so its centres are the means of the
// weighted values, which need a further pass: ChooseColumns leaves them 0 and
// sets its scales to sqrt(column mean). An uncentred method (Method::centre
// false) has every centre 0: the values are only divided. Fewer than two
// variables kept is a PreprocessError: one variable has no components to find.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/column_moments.h"
#include "analysis/compute/method.h"

namespace vantor {

struct DroppedVariable {
  std::string name;
  std::string reason;  // e.g. "S.D. 0 (constant)"
};

struct ColumnChoice {
  std::vector<int> kept;            // 0-based columns of the table, in order
  std::vector<std::string> names;   // theirs
  Eigen::VectorXd means, sds;       // kept: of the values after the row steps
  Eigen::VectorXd centres, scales;  // kept: z = (v - centre) / scale
  std::vector<DroppedVariable> dropped;
};

ColumnChoice ChooseColumns(const ColumnMoments& moments, const std::vector<std::string>& names,
                           const Method& method);

}  // namespace vantor
