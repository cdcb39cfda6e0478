#include "analysis/compute/outliers.h"

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vantor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Squared length share below which a residual is rounding (see the header).
constexpr double kRoundingShare = 1e-20;
constexpr double kDifferenceRoundingShare = 1e-13;

void CheckConfidence(double confidence) {
  if (!(confidence > 0 && confidence < 1))
    throw std::invalid_argument("Outlier limits: confidence must lie between 0 and 1");
}

void CheckModel(const Eigen::VectorXd& eigenvalues, int A, int n) {
  if (A < 0 || A > eigenvalues.size())
    throw std::invalid_argument("Outliers: " + std::to_string(A) + " components for " +
                                std::to_string(eigenvalues.size()) + " eigenvalues");
  for (int a = 0; a < A; ++a)
    if (!(eigenvalues(a) > 0))
      throw std::invalid_argument("Outliers: component " + std::to_string(a + 1) +
                                  " has an eigenvalue of 0 or below");
  if (n < 2 && (eigenvalues.array() > 0).any())
    throw std::invalid_argument("Outliers: a model of " + std::to_string(n) +
                                " sample cannot have variance");
}

struct Thetas {
  double t1 = 0, t2 = 0, t3 = 0;
};

Thetas ResidualThetas(const Eigen::VectorXd& eigenvalues, int A, int n) {
  Thetas th;
  if (n < 2) return th;
  const Eigen::VectorXd s = ScoreVariances(eigenvalues, n);
  for (Eigen::Index j = A; j < s.size(); ++j) {
    if (!(s(j) > 0)) continue;
    th.t1 += s(j);
    th.t2 += s(j) * s(j);
    th.t3 += s(j) * s(j) * s(j);
  }
  return th;
}

double BoxLimit(double confidence, const Thetas& th) {
  const double g = th.t2 / th.t1, h = th.t1 * th.t1 / th.t2;
  return g * boost::math::quantile(boost::math::chi_squared_distribution<double>(h), confidence);
}

// The degrees of freedom a T² limit's distribution needs beyond n - A: one
// more for a model sample, whose own values took part in the scores' spread.
int DegreesSpent(SampleOrigin origin) {
  return origin == SampleOrigin::Model ? 1 : 0;
}

}  // namespace

Eigen::VectorXd ScoreVariances(const Eigen::VectorXd& eigenvalues, int n) {
  if (n < 2) throw std::invalid_argument("ScoreVariances: n must be at least 2");
  return eigenvalues * (static_cast<double>(n) / static_cast<double>(n - 1));
}

double T2Limit(double confidence, int A, int n, SampleOrigin origin) {
  CheckConfidence(confidence);
  if (A < 1 || n - A - DegreesSpent(origin) < 1) return kNaN;
  const double a = A, m = n;
  if (origin == SampleOrigin::Model) {
    // A sample that helped build the model bounds its own T²: the exact
    // distribution is the Beta one (Tracy, Young & Mason 1992); the F form of
    // new samples would put the limit beyond the largest T² a model sample can
    // reach at small n.
    const double b = boost::math::quantile(
        boost::math::beta_distribution<double>(a / 2, (m - a - 1) / 2), confidence);
    return (m - 1) * (m - 1) / m * b;
  }
  const double f =
      boost::math::quantile(boost::math::fisher_f_distribution<double>(a, m - a), confidence);
  return a * (m * m - 1) / (m * (m - a)) * f;
}

double QLimit(double confidence, const Eigen::VectorXd& eigenvalues, int A, int n) {
  CheckConfidence(confidence);
  CheckModel(eigenvalues, A, n);
  const Thetas th = ResidualThetas(eigenvalues, A, n);
  if (th.t1 == 0) return 0;
  const double h0 = 1 - 2 * th.t1 * th.t3 / (3 * th.t2 * th.t2);
  if (!(h0 > 0)) return BoxLimit(confidence, th);
  const double c = boost::math::quantile(boost::math::normal_distribution<double>(), confidence);
  // The bracket is 1 + x with x -> 0 as h0 -> 0; log1p keeps the digits of x
  // that 1 + x would round away before the large power 1/h0.
  const double x =
      c * std::sqrt(2 * th.t2 * h0 * h0) / th.t1 + th.t2 * h0 * (h0 - 1) / (th.t1 * th.t1);
  return th.t1 * std::exp(std::log1p(x) / h0);
}

OutlierLimits ComputeLimits(const Eigen::VectorXd& eigenvalues, int A, int n, SampleOrigin origin) {
  CheckModel(eigenvalues, A, n);
  OutlierLimits limits;
  limits.t2At95 = T2Limit(0.95, A, n, origin);
  limits.t2At99 = T2Limit(0.99, A, n, origin);
  if (A < 1)
    limits.notes.push_back("T² limits undefined: no component kept");
  else if (n - A - DegreesSpent(origin) < 1)
    limits.notes.push_back("T² limits undefined: " + std::to_string(n) + " samples for " +
                           std::to_string(A) + " components leave no degrees of freedom (" +
                           (origin == SampleOrigin::Model ? "n - A - 1" : "n - A") +
                           " must be at least 1)");
  limits.qAt95 = QLimit(0.95, eigenvalues, A, n);
  limits.qAt99 = QLimit(0.99, eigenvalues, A, n);
  const Thetas th = ResidualThetas(eigenvalues, A, n);
  if (th.t1 == 0) {
    limits.notes.push_back(
        "Q limits 0: the kept components hold all the variance of the model's samples");
  } else if (!(1 - 2 * th.t1 * th.t3 / (3 * th.t2 * th.t2) > 0)) {
    limits.notes.push_back(
        "Q limits by Box's scaled chi-square: the residual eigenvalues give h0 <= 0, where "
        "Jackson and Mudholkar's approximation has no value");
  }
  return limits;
}

namespace {

// T² and the flags of rows whose scores (on the A factors) and Q are filled.
// `rounding`: the share of a sample's squared norm below which its Q is
// rounding, never misfit.
void T2AndFlags(const Eigen::MatrixXd& scores, const Eigen::VectorXd& q,
                const Eigen::VectorXd& squares, double rounding,
                const Eigen::VectorXd& scoreVariances, const OutlierLimits& limits,
                Eigen::VectorXd& t2, std::vector<SampleFlags>& flags) {
  const Eigen::Index rows = scores.rows();
  t2 = Eigen::VectorXd::Zero(rows);
  if (scoreVariances.size() > 0) {
    for (Eigen::Index i = 0; i < rows; ++i)
      t2(i) = (scores.row(i).transpose().array().square() / scoreVariances.array()).sum();
  }
  flags.resize(static_cast<std::size_t>(rows));
  for (Eigen::Index i = 0; i < rows; ++i) {
    SampleFlags& f = flags[static_cast<std::size_t>(i)];
    f.t2Above95 = t2(i) > limits.t2At95;
    f.t2Above99 = t2(i) > limits.t2At99;
    const bool misfit = q(i) > rounding * squares(i);
    f.qAbove95 = misfit && q(i) > limits.qAt95;
    f.qAbove99 = misfit && q(i) > limits.qAt99;
  }
}

// T², the limits and the flags of a table whose scores and Q are filled.
void FinishTable(OutlierTable& out, const Eigen::VectorXd& squares, double rounding,
                 const Eigen::VectorXd& eigenvalues, int A, int n, SampleOrigin origin) {
  out.limits = ComputeLimits(eigenvalues, A, n, origin);
  const Eigen::VectorXd s = ScoreVariances(eigenvalues, n).head(A);
  T2AndFlags(out.scores, out.q, squares, rounding, s, out.limits, out.t2, out.flags);
}

}  // namespace

OutlierTable ScoreScaledSamples(const Eigen::MatrixXd& Z, const Eigen::MatrixXd& vectors,
                                const Eigen::VectorXd& eigenvalues, int A, int n,
                                SampleOrigin origin) {
  CheckModel(eigenvalues, A, n);
  if (vectors.rows() != Z.cols())
    throw std::invalid_argument("Outliers: eigenvectors of " + std::to_string(vectors.rows()) +
                                " variables for data of " + std::to_string(Z.cols()));
  if (vectors.cols() < A)
    throw std::invalid_argument("Outliers: " + std::to_string(vectors.cols()) +
                                " eigenvectors for " + std::to_string(A) + " components");
  OutlierTable out;
  const Eigen::MatrixXd VA = vectors.leftCols(A);
  out.scores = Z * VA;
  const Eigen::MatrixXd residual = Z - out.scores * VA.transpose();
  out.q = residual.rowwise().squaredNorm();
  FinishTable(out, Z.rowwise().squaredNorm(), kRoundingShare, eigenvalues, A, n, origin);
  return out;
}

OutlierTable ScoreProjectedSamples(const Eigen::MatrixXd& scores, const Eigen::VectorXd& squares,
                                   const Eigen::VectorXd& eigenvalues, int A, int n,
                                   SampleOrigin origin) {
  CheckModel(eigenvalues, A, n);
  if (scores.cols() < A || scores.rows() != squares.size())
    throw std::invalid_argument("Outliers: scores of " + std::to_string(scores.cols()) +
                                " factors and " + std::to_string(squares.size()) +
                                " squared norms for " + std::to_string(A) + " components of " +
                                std::to_string(scores.rows()) + " samples");
  OutlierTable out;
  out.limits = ComputeLimits(eigenvalues, A, n, origin);
  ScoreProjectedRows(scores, squares, ScoreVariances(eigenvalues, n).head(A), out.limits,
                     out.scores, out.t2, out.q, out.flags);
  return out;
}

void ScoreProjectedRows(const Eigen::MatrixXd& scores, const Eigen::VectorXd& squares,
                        const Eigen::VectorXd& scoreVariances, const OutlierLimits& limits,
                        Eigen::MatrixXd& scoresA, Eigen::VectorXd& t2, Eigen::VectorXd& q,
                        std::vector<SampleFlags>& flags) {
  const Eigen::Index A = scoreVariances.size();
  scoresA = scores.leftCols(A);
  // Rounding can take the difference a little below 0 where the model spans
  // the sample; a negative sum of squares means 0.
  q = (squares - scoresA.rowwise().squaredNorm()).cwiseMax(0.0);
  // The difference of two sums keeps their rounding, some eps of the larger.
  T2AndFlags(scoresA, q, squares, kDifferenceRoundingShare, scoreVariances, limits, t2, flags);
}

OutlierTable ScoreNewSamples(const Preprocessed& preprocessing, const Eigen::MatrixXd& vectors,
                             const Eigen::VectorXd& eigenvalues, int A, int n,
                             const Eigen::MatrixXd& X, const std::vector<std::string>& sampleNames,
                             const std::vector<int>& sampleLines) {
  const Eigen::MatrixXd Z = ApplyPreprocessing(preprocessing, X, sampleNames, sampleLines);
  return ScoreScaledSamples(Z, vectors, eigenvalues, A, n, SampleOrigin::New);
}

}  // namespace vantor
