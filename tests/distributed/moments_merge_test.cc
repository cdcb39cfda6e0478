// The ranks' moments merged by the MPI operation equal the one-block moments
// of the whole table to rounding, in any grouping, through the operation
// alone and through MPI_Allreduce on 1, 2 or 3 ranks; and they stay right on
// counts near 1e8 that vary by units, where E[xy] - E[x]E[y] loses every digit.
#include <gtest/gtest.h>
#include <mpi.h>

#include <Eigen/Core>
#include <cmath>
#include <random>
#include <vector>

#include "analysis/compute/column_moments.h"
#include "analysis/distributed/distributed_route.h"
#include "analysis/distributed/moments_reduce.h"

namespace vantor {
namespace {

// n x p values around `offset`, correlated, the same on every rank.
Eigen::MatrixXd Table(int n, int p, double offset, unsigned seed = 5) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Eigen::MatrixXd t(n, p);
  for (int i = 0; i < n; ++i) {
    const double common = unit(rng);
    for (int j = 0; j < p; ++j)
      t(i, j) = offset + (j + 1) * common + unit(rng) * (j % 2 ? 3.0 : 0.5);
  }
  return t;
}

// `a` merged with `b` by the MPI operation on their flat records.
ColumnMoments MergedByOp(const ColumnMoments& a, const ColumnMoments& b) {
  std::vector<double> in = FlatMoments(a), inout = FlatMoments(b);
  MPI_Datatype record;
  MPI_Type_contiguous(static_cast<int>(in.size()), MPI_DOUBLE, &record);
  MPI_Type_commit(&record);
  int one = 1;
  MergeFlatMomentsOp(in.data(), inout.data(), &one, &record);
  MPI_Type_free(&record);
  return MomentsFromFlat(inout);
}

// Means, sums of squares and cross-products to `tol` relative to the largest
// of each; count, minima and maxima exactly.
void ExpectSameMoments(const ColumnMoments& got, const ColumnMoments& want, double tol) {
  ASSERT_EQ(got.count, want.count);
  ASSERT_EQ(got.mean.size(), want.mean.size());
  ASSERT_EQ(got.cross.size(), want.cross.size());
  EXPECT_LE((got.mean - want.mean).cwiseAbs().maxCoeff(), tol * want.mean.cwiseAbs().maxCoeff());
  EXPECT_LE((got.squares - want.squares).cwiseAbs().maxCoeff(),
            tol * want.squares.cwiseAbs().maxCoeff());
  if (want.cross.size() > 0) {
    EXPECT_LE((got.cross - want.cross).cwiseAbs().maxCoeff(),
              tol * want.cross.cwiseAbs().maxCoeff());
  }
  EXPECT_EQ(got.min, want.min);
  EXPECT_EQ(got.max, want.max);
}

std::vector<ColumnMoments> BlocksOf(const Eigen::MatrixXd& t, const std::vector<int>& sizes,
                                    bool withCross) {
  std::vector<ColumnMoments> blocks;
  int first = 0;
  for (int rows : sizes) {
    blocks.push_back(ColumnMoments::Of(t.middleRows(first, rows), withCross));
    first += rows;
  }
  return blocks;
}

TEST(MomentsMergeOp, AnyGroupingGivesTheWholeTablesMoments) {
  // Blocks of very different sizes, an empty one among them, and the
  // groupings a reduction tree may take: left to right, right to left, pairs.
  const std::vector<std::vector<int>> splits = {
      {5, 7, 11, 9}, {1, 1, 1, 29}, {0, 12, 20, 0}, {30, 1, 0, 1}};
  for (bool withCross : {true, false})
    for (const std::vector<int>& sizes : splits) {
      SCOPED_TRACE(::testing::Message() << "cross " << withCross << ", blocks " << sizes[0] << " "
                                        << sizes[1] << " " << sizes[2] << " " << sizes[3]);
      const Eigen::MatrixXd t = Table(32, 6, 40.0);
      const ColumnMoments whole = ColumnMoments::Of(t, withCross);
      const std::vector<ColumnMoments> b = BlocksOf(t, sizes, withCross);
      const ColumnMoments leftToRight = MergedByOp(MergedByOp(MergedByOp(b[0], b[1]), b[2]), b[3]);
      const ColumnMoments rightToLeft = MergedByOp(b[0], MergedByOp(b[1], MergedByOp(b[2], b[3])));
      const ColumnMoments pairs = MergedByOp(MergedByOp(b[0], b[1]), MergedByOp(b[2], b[3]));
      for (const ColumnMoments* m : {&leftToRight, &rightToLeft, &pairs})
        ExpectSameMoments(*m, whole, 1e-13);
    }
}

TEST(MomentsMergeOp, LargeMeansKeepTheirDigitsWhereTheNaiveFormulaLosesThem) {
  // Counts of 1e8 varying by units: the spread is 1e-16 of the squares.
  const Eigen::MatrixXd t = Table(300, 3, 1e8, 9);
  const ColumnMoments whole = ColumnMoments::Of(t, true);
  const std::vector<ColumnMoments> b = BlocksOf(t, {100, 77, 123}, true);
  const ColumnMoments merged = MergedByOp(MergedByOp(b[0], b[1]), b[2]);
  ExpectSameMoments(merged, whole, 1e-9);

  // The same cross-products as sums of x y less n times the means' product,
  // block sums added: what the pairwise rule exists to avoid, and which here is
  // wrong by more than the whole of the smallest variance.
  Eigen::MatrixXd sums = Eigen::MatrixXd::Zero(3, 3);
  Eigen::VectorXd total = Eigen::VectorXd::Zero(3);
  for (Eigen::Index i = 0; i < t.rows(); ++i) {
    sums.noalias() += t.row(i).transpose() * t.row(i);
    total += t.row(i).transpose();
  }
  const double n = static_cast<double>(t.rows());
  const Eigen::MatrixXd naive = sums - total * total.transpose() / n;
  EXPECT_GT((naive - whole.cross).cwiseAbs().maxCoeff(), whole.cross.diagonal().minCoeff());
  EXPECT_LE((merged.cross - whole.cross).cwiseAbs().maxCoeff(),
            1e-9 * whole.cross.cwiseAbs().maxCoeff());
}

TEST(MomentsAllreduce, EveryRankGetsTheWholeTablesMomentsInRankOrder) {
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  // Fewer samples than ranks too: a rank with none merges as nothing.
  for (int n : {2, 61, 1000})
    for (bool withCross : {true, false}) {
      SCOPED_TRACE(::testing::Message() << n << " samples, cross " << withCross);
      const Eigen::MatrixXd t = Table(n, 5, 1e6);
      const SampleRange mine = ShareOf(n, rank, ranks);
      const ColumnMoments merged = AllreduceMoments(
          ColumnMoments::Of(t.middleRows(mine.first, mine.Count()), withCross), MPI_COMM_WORLD);
      // Each merge rounds the means, 1e-10 here, into the sums of squares.
      ExpectSameMoments(merged, ColumnMoments::Of(t, withCross), 1e-10);
      // The same bits on every rank, so each decides the columns alike.
      const std::vector<double> flat = FlatMoments(merged);
      std::vector<double> lowest(flat.size()), highest(flat.size());
      MPI_Allreduce(flat.data(), lowest.data(), static_cast<int>(flat.size()), MPI_DOUBLE, MPI_MIN,
                    MPI_COMM_WORLD);
      MPI_Allreduce(flat.data(), highest.data(), static_cast<int>(flat.size()), MPI_DOUBLE, MPI_MAX,
                    MPI_COMM_WORLD);
      EXPECT_EQ(lowest, highest);
    }
}

TEST(SampleShares, RanksHoldTheSamplesInOrderEvenlyAndOnce) {
  for (int n : {0, 1, 2, 7, 1000, 1001})
    for (int ranks : {1, 2, 3, 5}) {
      SCOPED_TRACE(::testing::Message() << n << " samples on " << ranks << " ranks");
      int next = 0, smallest = n, largest = 0;
      for (int r = 0; r < ranks; ++r) {
        const SampleRange share = ShareOf(n, r, ranks);
        EXPECT_EQ(share.first, next);
        next = share.last;
        smallest = std::min(smallest, share.Count());
        largest = std::max(largest, share.Count());
      }
      EXPECT_EQ(next, n);
      EXPECT_LE(largest - smallest, 1);
    }
}

}  // namespace
}  // namespace vantor
