// The column statistics of a table taken block by block and merged: count,
// means, centred sums of squares (or the whole centred cross-product matrix),
// and each column's smallest and largest value, so that the in-memory route (one
// block: the whole table) and the block route (many) apply one rule to the same
// figures.
//
// Blocks are merged with the pairwise update of Chan, Golub & LeVeque (Amer.
// Statistician 37 (1983) 242): for blocks a and b with n = na + nb and
// d = mean_b - mean_a, mean = mean_a + d nb / n and M2 = M2a + M2b + d d' na nb / n.
// It never forms E[xy] - E[x]E[y], which loses every digit when the means are
// large beside the spread (raw counts of 10^6 varying by units). Statistics are
// population ones: variance M2 / n. A column whose values are all equal has
// minimum == maximum; its mean is then that value exactly and its S.D. exactly 0,
// whatever the rounding of a sum of n copies gives.
#pragma once

#include <Eigen/Core>
#include <vector>

namespace vantor {

struct ColumnMoments {
  long long count = 0;
  Eigen::VectorXd mean;      // p
  Eigen::VectorXd squares;   // p: centred sums of squares (the diagonal of cross)
  Eigen::MatrixXd cross;     // p x p when taken with cross-products, else empty
  Eigen::VectorXd min, max;  // p

  // The moments of one block (rows: samples); `withCross` takes the p x p
  // centred cross-products too.
  static ColumnMoments Of(const Eigen::MatrixXd& block, bool withCross);
  // The same into `out`, whose storage and the `centred` workspace are reused
  // from block to block (fresh pages of a few MB a block cost more than the
  // arithmetic).
  static void Into(const Eigen::MatrixXd& block, bool withCross, ColumnMoments& out,
                   Eigen::MatrixXd& centred);
  // This block's moments merged with another's of the same columns.
  void Merge(const ColumnMoments& other);

  bool Constant(Eigen::Index j) const { return min(j) == max(j); }
  // The mean, exact for a constant column.
  double Mean(Eigen::Index j) const { return Constant(j) ? min(j) : mean(j); }
  // The population S.D., exactly 0 for a constant column.
  double Sd(Eigen::Index j) const;
};

// The moments as one flat array of doubles, for sending between processes:
// count, p, 1 with cross-products (else 0), then mean, squares, min, max (p
// each) and the cross-products (p x p, column by column) when taken. A count
// is exact as a double up to 2^53 samples.
std::vector<double> FlatMoments(const ColumnMoments& moments);
// The moments FlatMoments gave; std::invalid_argument for an array of
// another shape.
ColumnMoments MomentsFromFlat(const std::vector<double>& flat);

}  // namespace vantor
