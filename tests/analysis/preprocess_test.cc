// Preprocessing of the precise analysis on small hand-calculated tables.
#include "analysis/compute/preprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;
using Names = std::vector<std::string>;

// The values are read row by row, although Eigen stores a matrix by columns by default. The list
// must hold rows * cols numbers: nothing checks its length, and a shorter one would be read past
// its end.
MatrixXd Table(int rows, int cols, std::initializer_list<double> values) {
  MatrixXd m(rows, cols);
  auto it = values.begin();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      m(i, j) = *it++;
  return m;
}

// Only the scaling is set; the rest keeps the defaults of Method, including its standard deviation
// limit. That default limit is what drops constant variables in the tests below that do not set
// sdLimit.
Method With(Method::Scaling scaling) {
  Method m;
  m.scaling = scaling;
  return m;
}

// A: mean 2, S.D. sqrt(2/3); B: constant; C: mean 4, S.D. sqrt(26/3).
const MatrixXd kCounts = Table(3, 3, {1, 2, 1, 3, 2, 3, 2, 2, 8});
// The order follows the columns of the tables, so index 2 is "C" both here and in the data.
// Preprocess throws std::invalid_argument when the number of names differs from the number of
// columns.
const Names kVars = {"A", "B", "C"};
const Names kSamples = {"s1", "s2", "s3"};

// The tolerance is absolute, not relative. The shape is asserted first so that the loops never
// index outside a matrix. A failed ASSERT returns from this helper only, and the calling test
// carries on.
void ExpectColumns(const MatrixXd& actual, const MatrixXd& expected, double tolerance = 1e-15) {
  ASSERT_EQ(actual.rows(), expected.rows());
  ASSERT_EQ(actual.cols(), expected.cols());
  for (Eigen::Index j = 0; j < expected.cols(); ++j)
    for (Eigen::Index i = 0; i < expected.rows(); ++i)
      EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "row " << i << " column " << j;
}

TEST(Preprocess, EveryScalingOnAHandCalculatedTable) {
  // Standard deviations here divide by n, not n - 1. C holds 1, 3 and 8, so its deviations from 4
  // are -3, -1 and 4, and their squares add up to 26 over 3 samples.
  const double sdA = std::sqrt(2.0 / 3), sdC = std::sqrt(26.0 / 3);
  struct Case {
    Method::Scaling scaling;
    double scaleA, scaleC;
  };
  // The divisors are the S.D. for unit scaling, 1 for centring, the root of the S.D. for Pareto
  // and the root of the mean for root-mean scaling. The means 2 and 4 therefore give sqrt(2) and 2
  // in the last case.
  const Case cases[] = {
      {Method::Scaling::Unit, sdA, sdC},
      {Method::Scaling::Centre, 1, 1},
      {Method::Scaling::Pareto, std::sqrt(sdA), std::sqrt(sdC)},
      {Method::Scaling::RootMean, std::sqrt(2.0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DescribeScaling(With(c.scaling)));
    const Preprocessed out = Preprocess(kCounts, kVars, kSamples, With(c.scaling));
    EXPECT_EQ(out.names, (Names{"A", "C"}));
    // Kept columns are zero-based positions in the input table, so C stays 2 even though it is
    // column 1 of the result.
    EXPECT_EQ(out.keptColumns, (std::vector<int>{0, 2}));
    ASSERT_EQ(out.dropped.size(), 1u);
    EXPECT_EQ(out.dropped[0].name, "B");
    EXPECT_EQ(out.dropped[0].reason, "S.D. 0 (constant)");
    EXPECT_NEAR(out.means(0), 2, 1e-15);
    EXPECT_NEAR(out.means(1), 4, 1e-15);
    EXPECT_NEAR(out.sds(0), sdA, 1e-15);
    EXPECT_NEAR(out.sds(1), sdC, 1e-15);
    EXPECT_NEAR(out.scales(0), c.scaleA, 1e-15);
    EXPECT_NEAR(out.scales(1), c.scaleC, 1e-15);
    // Each value is (x - mean) / scale. For C the centred values -3, -1 and 4 are divided by
    // scaleC, which under root-mean scaling gives -1.5, -0.5 and 2.
    ExpectColumns(
        out.data,
        Table(3, 2, {-1 / c.scaleA, -3 / c.scaleC, 1 / c.scaleA, -1 / c.scaleC, 0, 4 / c.scaleC}));
  }
}

TEST(Preprocess, NormalisationsAndTransformsOnHandCalculatedTables) {
  struct Case {
    const char* name;
    MatrixXd x;
    Method method;
    VectorXd divisors;
    MatrixXd expected;  // centred, all three variables kept
    std::vector<double> tics = {};
  };
  Method total, sumAC, tic, root, log1, logHalf;
  ParseNormalisation("total", total);
  ParseNormalisation("tic", tic);
  ParseNormalisation("sum:A,C", sumAC);
  ParseTransform("sqrt", root);
  ParseTransform("log", log1);
  ParseTransform("log:0.5", logHalf);
  for (Method* m : {&total, &sumAC, &tic, &root, &log1, &logHalf})
    m->scaling = Method::Scaling::Centre;
  const Case cases[] = {
      // Rows 1/4 1/2 1/4, 3/8 1/4 3/8, 1/6 1/6 2/3; column means 19/72, 11/36, 31/72.
      {"total", kCounts, total, VectorXd::Map(std::vector<double>{4, 8, 12}.data(), 3),
       Table(3, 3,
             {-1.0 / 72, 14.0 / 72, -13.0 / 72, 8.0 / 72, -4.0 / 72, -4.0 / 72, -7.0 / 72,
              -10.0 / 72, 17.0 / 72})},
      // Divided by A + C = 2, 6, 10: B keeps its place and goes 1, 1/3, 1/5.
      {"sum of A, C", kCounts, sumAC, VectorXd::Map(std::vector<double>{2, 6, 10}.data(), 3),
       Table(3, 3, {0.1, 22.0 / 45, -0.1, 0.1, -8.0 / 45, -0.1, -0.2, -14.0 / 45, 0.2})},
      // Spectra of twice the table's totals: every row half its "total" row.
      {"full-spectrum TIC",
       kCounts,
       tic,
       VectorXd::Map(std::vector<double>{8, 16, 24}.data(), 3),
       Table(3, 3,
             {-1.0 / 144, 14.0 / 144, -13.0 / 144, 8.0 / 144, -4.0 / 144, -4.0 / 144, -7.0 / 144,
              -10.0 / 144, 17.0 / 144}),
       {8, 16, 24}},
      // Roots 1 2 3, 3 4 1, 2 0 2.
      {"square root", Table(3, 3, {1, 4, 9, 9, 16, 1, 4, 0, 4}), root, VectorXd::Ones(3),
       Table(3, 3, {-1, 0, 1, 1, 2, -1, 0, -2, 0})},
      // log10 of 1, 10, 100 and 1000: 0 1 2, 1 0 3, 2 2 0, column means 1, 1, 5/3.
      {"log10(x + 1)", Table(3, 3, {0, 9, 99, 9, 0, 999, 99, 99, 0}), log1, VectorXd::Ones(3),
       Table(3, 3, {-1, 0, 1.0 / 3, 0, -1, 4.0 / 3, 1, 1, -5.0 / 3})},
      {"log10(x + 0.5)", Table(3, 3, {0.5, 9.5, 99.5, 9.5, 0.5, 999.5, 99.5, 99.5, 0.5}), logHalf,
       VectorXd::Ones(3), Table(3, 3, {-1, 0, 1.0 / 3, 0, -1, 4.0 / 3, 1, 1, -5.0 / 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Preprocessed out = Preprocess(c.x, kVars, kSamples, c.method, {}, c.tics);
    EXPECT_TRUE(out.dropped.empty());
    EXPECT_LE((out.sampleDivisors - c.divisors).cwiseAbs().maxCoeff(), 0.0);
    ExpectColumns(out.data, c.expected, 1e-14);
    // Centring only: the centres are the means, the data average to 0.
    EXPECT_LE(out.data.colwise().sum().cwiseAbs().maxCoeff(), 1e-14);
  }
}

TEST(Preprocess, VariableFilterAndTheVariablesAScalingCannotDivide) {
  // D: 0.1 three times, whose mean computed by summing is 0.10000000000000002, so
  // that a naive S.D. would not be 0.
  const MatrixXd x = Table(3, 5, {0, 0, 5, -1, 0.1, 2, 1, 5, 1, 0.1, 1, 0.5, 5, -3, 0.1});
  const Names names = {"A", "B", "Const", "Neg", "D"};
  // A: S.D. 2; B: S.D. 1 (deviations -0.5 four times and 2).
  // C: S.D. 4.9, kept, so that an analysis has two variables left.
  const MatrixXd five = Table(5, 3, {0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 10, 5, 2.5, 0});
  const Names fiveSamples = {"p1", "p2", "p3", "p4", "p5"};
  struct Case {
    const char* name;
    const MatrixXd& x;
    Names vars, samples;
    Method method;
    Names kept;
    std::vector<DroppedVariable> dropped;
  };
  Method limit = With(Method::Scaling::Centre);
  limit.sdLimit = 1.5;
  Method zeroLimitUnit = With(Method::Scaling::Unit);
  zeroLimitUnit.sdLimit = 0;
  Method zeroLimitCentre = With(Method::Scaling::Centre);
  zeroLimitCentre.sdLimit = 0;
  const Case cases[] = {
      {"default filter",
       x,
       names,
       kSamples,
       With(Method::Scaling::Centre),
       {"A", "B", "Neg"},
       {{"Const", "S.D. 0 (constant)"}, {"D", "S.D. 0 (constant)"}}},
      {"limit 1.5",
       five,
       {"A", "B", "C"},
       fiveSamples,
       limit,
       {"A", "C"},
       {{"B", "S.D. 1 below 1.5"}}},
      {"limit 0, unit scaling",
       x,
       names,
       kSamples,
       zeroLimitUnit,
       {"A", "B", "Neg"},
       {{"Const", "S.D. 0 (constant): the scaling divides by it"},
        {"D", "S.D. 0 (constant): the scaling divides by it"}}},
      {"limit 0, centring",
       x,
       names,
       kSamples,
       zeroLimitCentre,
       {"A", "B", "Const", "Neg", "D"},
       {}},
      {"root mean",
       x,
       names,
       kSamples,
       With(Method::Scaling::RootMean),
       {"A", "B"},
       {{"Const", "S.D. 0 (constant)"},
        {"Neg", "mean -1: root-mean scaling needs a mean above 0"},
        {"D", "S.D. 0 (constant)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Preprocessed out = Preprocess(c.x, c.vars, c.samples, c.method);
    EXPECT_EQ(out.names, c.kept);
    ASSERT_EQ(out.dropped.size(), c.dropped.size());
    for (std::size_t i = 0; i < c.dropped.size(); ++i) {
      EXPECT_EQ(out.dropped[i].name, c.dropped[i].name);
      EXPECT_EQ(out.dropped[i].reason, c.dropped[i].reason);
    }
    EXPECT_EQ(out.data.cols(), static_cast<Eigen::Index>(c.kept.size()));
    EXPECT_TRUE(out.data.allFinite());
  }
}

// The published definition: D~ = G^-1/2 D H^-1/2 with G and H the diagonal
// matrices of the row means and the column means of D, then centred columns.
MatrixXd KeenanKotula(const MatrixXd& d) {
  // One mean per sample, taken over the variables. Both this and the column means must be above 0,
  // since their roots are inverted below.
  const VectorXd g = d.rowwise().mean();
  const VectorXd h = d.colwise().mean();
  // Element (i, j) becomes d(i, j) / sqrt(g(i) * h(j)). For the first count of the larger table
  // below, 12 with row mean 19/3 and column mean 63/4, that is 12 / sqrt(99.75), about 1.2015
  // before centring.
  MatrixXd scaled =
      g.cwiseSqrt().cwiseInverse().asDiagonal() * d * h.cwiseSqrt().cwiseInverse().asDiagonal();
  // Centring has to come last: the row and column means are those of the uncentred counts, and
  // centred columns would have means of 0 to divide by.
  scaled.rowwise() -= scaled.colwise().mean();
  return scaled;
}

TEST(Preprocess, PoissonScalingFollowsItsPublishedDefinition) {
  {
    // Row and column means all 2: D / 2 = [[0.5, 1.5], [1.5, 0.5]], centred.
    const Preprocessed out = Preprocess(Table(2, 2, {1, 3, 3, 1}), {"A", "B"}, {"s1", "s2"},
                                        With(Method::Scaling::Poisson));
    ExpectColumns(out.data, Table(2, 2, {-0.5, 0.5, 0.5, -0.5}));
    EXPECT_EQ(out.poissonRowMeans, VectorXd::Constant(2, 2.0));
    EXPECT_EQ(out.poissonColumnMeans, VectorXd::Constant(2, 2.0));
  }
  // Single zero counts are allowed. What Poisson scaling needs is a mean above 0 in each row and
  // column, which this table has.
  const MatrixXd counts = Table(4, 3, {12, 0, 7, 3, 5, 9, 40, 2, 1, 8, 8, 0});
  const Names names = {"A", "B", "C"};
  const Names samples = {"p1", "p2", "p3", "p4"};
  const Preprocessed plain = Preprocess(counts, names, samples, With(Method::Scaling::Poisson));
  ExpectColumns(plain.data, KeenanKotula(counts), 1e-14);

  Method total = With(Method::Scaling::Poisson);
  ParseNormalisation("total", total);
  const Preprocessed normalised = Preprocess(counts, names, samples, total);
  const VectorXd sums = counts.rowwise().sum();
  // Normalisation comes first, and the Poisson means are taken from its result. After division by
  // the totals each row mean is 1/3, so using the means of the raw counts would give other values.
  ExpectColumns(normalised.data, KeenanKotula(sums.cwiseInverse().asDiagonal() * counts), 1e-14);

  // An all-zero variable let through by a limit of 0 has no mean to divide by;
  // the row means are then taken over the other variables.
  MatrixXd withZero(4, 4);
  // The comma initialiser sets the zero column to the right of the counts. If Z still counted, the
  // first row mean would be 19/4 instead of 19/3 and the row would come out larger by sqrt(4/3)
  // before centring.
  withZero << counts, VectorXd::Zero(4);
  Method zeroLimit = With(Method::Scaling::Poisson);
  zeroLimit.sdLimit = 0;
  const Preprocessed dropped = Preprocess(withZero, {"A", "B", "C", "Z"}, samples, zeroLimit);
  ASSERT_EQ(dropped.dropped.size(), 1u);
  EXPECT_EQ(dropped.dropped[0].name, "Z");
  EXPECT_EQ(dropped.dropped[0].reason, "mean 0: Poisson scaling needs a mean above 0");
  ExpectColumns(dropped.data, KeenanKotula(counts), 1e-14);
}

// A model must carry what is needed to repeat its own preprocessing, tried here over five scalings
// and three normalisations.
TEST(Preprocess, TheSavedModelReproducesTheTableAndTreatsNewSamplesAlike) {
  const MatrixXd counts = Table(4, 3, {12, 1, 7, 3, 5, 9, 40, 2, 1, 8, 8, 2});
  const Names names = {"A", "B", "C"};
  const Names samples = {"p1", "p2", "p3", "p4"};
  std::vector<Method> methods;
  for (auto scaling : {Method::Scaling::Unit, Method::Scaling::Centre, Method::Scaling::Pareto,
                       Method::Scaling::RootMean, Method::Scaling::Poisson})
    for (const char* norm : {"none", "total", "sum:B,C"}) {
      Method m = With(scaling);
      ParseNormalisation(norm, m);
      // Poisson scaling refuses to follow a transform, so it goes without one. For the others the
      // offset 2 keeps log10(x + 2) at 0.301 or more for x of at least 0, which gives root-mean
      // scaling the positive means it needs.
      if (scaling != Method::Scaling::Poisson) ParseTransform("log:2", m);
      methods.push_back(m);
    }
  for (const Method& m : methods) {
    SCOPED_TRACE(DescribeNormalisation(m) + " / " + DescribeScaling(m));
    const Preprocessed model = Preprocess(counts, names, samples, m);
    // Applying the model to its own table must give back the stored data, within rounding.
    ExpectColumns(ApplyPreprocessing(model, counts, samples), model.data, 1e-13);
    // A new sample that repeats the third one lands where the third one did.
    const MatrixXd again = counts.row(2);
    // A single row shows that the column means come from the model: means taken from the new table
    // would equal the row itself, and centring would turn it into zeros.
    ExpectColumns(ApplyPreprocessing(model, again, {"again"}), model.data.row(2), 1e-13);
  }
}

TEST(PreprocessErrors, KindsAndMessages) {
  const MatrixXd counts = Table(3, 3, {1, 2, 3, 1, -1, 0, 2, -4, 1});
  const std::vector<int> lines = {4, 5, 6};
  Method tic, total, sumA, sumUnknown, root, log1, poisson, poissonRoot, poissonLog, badOffset,
      emptySum, badLimit;
  ParseNormalisation("total", total);
  ParseNormalisation("sum:A", sumA);
  ParseNormalisation("tic", tic);
  ParseNormalisation("sum:A,X,Y", sumUnknown);
  ParseTransform("sqrt", root);
  ParseTransform("log", log1);
  poisson.scaling = Method::Scaling::Poisson;
  poissonRoot = root;
  poissonRoot.scaling = Method::Scaling::Poisson;
  poissonLog = log1;
  poissonLog.scaling = Method::Scaling::Poisson;
  badOffset.transform = Method::Transform::Log;
  badOffset.logOffset = 0;
  emptySum.norm = Method::SampleNorm::SumOf;
  badLimit.sdLimit = -1;
  MatrixXd negativeA = counts;
  negativeA(0, 0) = -1;
  MatrixXd notANumber = counts;
  notANumber(2, 1) = std::numeric_limits<double>::quiet_NaN();
  const MatrixXd zeroRow = Table(3, 2, {1, 2, 0, 0, 3, 1});
  const MatrixXd constant = Table(3, 2, {1, 2, 1, 2, 1, 2});
  const MatrixXd oneVaries = Table(3, 2, {1, 2, 3, 2, 1, 2});

  struct Case {
    std::function<void()> run;
    const char* message;
  };
  const Case cases[] = {
      {[&] { Preprocess(counts, kVars, kSamples, total, lines); },
       "Normalisation by total ion count: sample \"s2\" on line 5 has a total of 0; it must be "
       "greater than 0"},
      {[&] { Preprocess(counts, kVars, kSamples, total); },
       "Normalisation by total ion count: sample 2 \"s2\" has a total of 0; it must be greater "
       "than 0"},
      {[&] { Preprocess(counts, kVars, kSamples, tic, lines); },
       "Normalisation by full-spectrum TIC: the data carry no TIC; it needs a descriptor column "
       "headed \"TIC\", as an imaging peak table has"},
      {[&] {
         Preprocess(counts, kVars, kSamples, tic, lines, {5, 7});
       },
       "Normalisation by full-spectrum TIC: the data carry no TIC; it needs a descriptor column "
       "headed \"TIC\", as an imaging peak table has"},
      {[&] {
         Preprocess(counts, kVars, kSamples, tic, lines, {5, 7, 0});
       },
       "Normalisation by full-spectrum TIC: sample \"s3\" on line 6 has a TIC of 0; it must be "
       "greater than 0"},
      {[&] {
         Preprocess(counts, kVars, kSamples, tic, {}, {5, std::nan(""), 2});
       },
       "Normalisation by full-spectrum TIC: sample 2 \"s2\" has no TIC: its \"TIC\" field is "
       "not a number"},
      {[&] { Preprocess(negativeA, kVars, kSamples, sumA); },
       "Normalisation by the sum of A: sample 1 \"s1\" has a sum of -1; it must be greater "
       "than 0"},
      {[&] { Preprocess(counts, kVars, kSamples, sumUnknown); },
       "Normalisation by the sum of A, X, Y: no variable named \"X\", \"Y\""},
      {[&] {
         Preprocess(counts, {"A", "B", "A"}, kSamples, sumA);
       },
       "Normalisation by the sum of A: 2 variables are named \"A\"; it must name one"},
      {[&] { Preprocess(counts, kVars, kSamples, root, lines); },
       "Square-root transform: sample \"s2\" on line 5, variable \"B\" is -1; it must not be "
       "negative"},
      {[&] { Preprocess(counts, kVars, kSamples, log1, lines); },
       "Transform log10(x + 1): sample \"s2\" on line 5, variable \"B\" is -1; x + 1 must be "
       "greater than 0"},
      {[&] { Preprocess(counts, kVars, kSamples, poisson, lines); },
       "Poisson scaling: sample \"s2\" on line 5, variable \"B\" is -1; counts must not be "
       "negative"},
      {[&] {
         Preprocess(zeroRow, {"A", "B"}, kSamples, poisson, lines);
       },
       "Poisson scaling: sample \"s2\" on line 5 has a mean of 0 over the variables kept; it "
       "must be greater than 0"},
      {[&] { Preprocess(kCounts, kVars, kSamples, poissonRoot); },
       "Poisson scaling applies to counts: it cannot follow the square-root transform"},
      {[&] { Preprocess(kCounts, kVars, kSamples, poissonLog); },
       "Poisson scaling applies to counts: it cannot follow the transform log10(x + 1)"},
      {[&] { Preprocess(notANumber, kVars, kSamples, Method{}, lines); },
       "Input data: sample \"s3\" on line 6, variable \"B\" is not a finite number"},
      {[&] { Preprocess(kCounts, kVars, kSamples, badOffset); },
       "Transform log10(x + c): offset c must be greater than 0, not 0"},
      {[&] { Preprocess(kCounts, kVars, kSamples, emptySum); },
       "Normalisation by sum: no variable named to sum"},
      {[&] { Preprocess(kCounts, kVars, kSamples, badLimit); },
       "Variable filter: S.D. limit must be a number of at least 0, not -1"},
      {[&] {
         Preprocess(constant, {"A", "B"}, kSamples, Method{});
       },
       "No variables left to analyse: all 2 were dropped by the variable filter or the scaling"},
      {[&] {
         Preprocess(oneVaries, {"A", "B"}, kSamples, Method{});
       },
       "Only one variable is left to analyse (\"A\"): an analysis needs at least two (the "
       "variable filter or the scaling dropped 1 of 2)"},
      {[&] {
         Preprocess(MatrixXd(0, 2), {"A", "B"}, {}, Method{});
       },
       "No samples to analyse"},
      {[&] {
         Preprocess(Table(1, 2, {1, 2}), {"A", "B"}, {"s1"}, Method{});
       },
       "Only one sample to analyse: an analysis needs at least two"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const PreprocessError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // Mismatched names are the caller's fault, not the data's.
  EXPECT_THROW(Preprocess(kCounts, {"A", "B"}, kSamples, Method{}), std::invalid_argument);
  EXPECT_THROW(Preprocess(kCounts, kVars, {"s1"}, Method{}), std::invalid_argument);
  EXPECT_THROW(Preprocess(kCounts, kVars, kSamples, Method{}, {1, 2}), std::invalid_argument);
  // Every data error is one of the system's errors.
  EXPECT_THROW(Preprocess(kCounts, kVars, kSamples, emptySum), Exception);
}

}  // namespace
}  // namespace vantor
