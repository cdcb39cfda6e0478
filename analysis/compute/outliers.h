// Hotelling's T² and the residual Q (squared prediction error) of each sample on
// a PCA model of A components, their 95 % and 99 % limits, and the flags of the
// samples beyond them, for the model's own samples and for new ones.
//
// Z is the scaled data (rows: samples; columns: the model's kept variables), V
// the eigenvectors (one per column, at least A) and lambda the eigenvalues of
// the covariance with divisor n that the decomposition returns, all of them,
// largest first. With t = z V[:, 1..A]:
//   T² = sum_{a<=A} t_a² / s_a²  with  s_a² = n / (n - 1) * lambda_a,
//   Q  = || z - sum_{a<=A} t_a v_a ||².
// s_a² is the score variance with divisor n - 1: the F limits below are derived
// for that unbiased estimate, and with divisor n T² would be n/(n - 1) too large
// against them. The Q limit takes the same unbiased eigenvalues.
//
// Limits, n the model's sample count, B and F the Beta and F quantiles:
//   T², the model's own samples: (n - 1)² / n * B(alpha; A / 2, (n - A - 1) / 2)
//   T², new samples:             A (n² - 1) / (n (n - A)) * F(alpha; A, n - A)
// The first is the exact distribution of a sample that took part in the model
// (Tracy, Young & Mason, J. Quality Technology 24 (1992) 88); the textbook
// A (n - 1) / (n - A) * F(alpha; A, n - A) approximates it loosely at small n,
// beyond the largest T² a model sample can reach, (n - 1)² / n. The second holds
// for a sample independent of the model. NaN with a note when A = 0 or the
// distribution has no degrees of freedom (n - A - 1 <= 0, or n - A <= 0).
//   Q: Jackson & Mudholkar (Technometrics 21 (1979) 341) from the eigenvalues
// beyond A, theta_i = sum_{j>A} s_j^(2i), h0 = 1 - 2 theta1 theta3 / (3 theta2²),
// c the normal quantile of alpha:
//   theta1 [c sqrt(2 theta2 h0²) / theta1 + 1 + theta2 h0 (h0 - 1) / theta1²]^(1/h0).
// theta1 = 0 (the model spans all the variance) gives a limit of 0 with a note.
// h0 <= 0 (one residual eigenvalue far above many small ones) has no power
// 1/h0; there the limit is Box's scaled chi-square g chi²(alpha; h) with
// g = theta2 / theta1 and h = theta1² / theta2, which has the same mean and
// variance as Q, and a note says so.
// A sample is flagged when its value is above the limit; a NaN limit flags
// nothing. A Q below 1e-20 of the sample's own squared length is rounding left
// by the projection, not misfit, and is never flagged (it matters when the limit
// is 0).
//
// A caller's mismatched sizes, an A beyond the eigenvectors, an eigenvalue of 0
// among the first A, or fewer than 2 samples with variance are
// std::invalid_argument; preprocessing failures of new samples are the
// PreprocessError of ApplyPreprocessing.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/preprocess.h"

namespace vantor {

enum class SampleOrigin { Model, New };

// Why an uncentred run or model has no T² and Q.
inline constexpr const char* kUncentredOutliersNote =
    "T\xC2\xB2 and Q, their limits and the ellipses assume centred scores; this analysis was "
    "not centred (--centre no)";

struct OutlierLimits {
  double t2At95 = 0, t2At99 = 0;  // NaN when undefined
  double qAt95 = 0, qAt99 = 0;
  std::vector<std::string> notes;  // why a limit is undefined or how it was found
};

struct SampleFlags {
  bool t2Above95 = false, t2Above99 = false;
  bool qAbove95 = false, qAbove99 = false;
};

struct OutlierTable {
  Eigen::MatrixXd scores;  // samples x A
  Eigen::VectorXd t2;      // per sample
  Eigen::VectorXd q;       // per sample
  OutlierLimits limits;
  std::vector<SampleFlags> flags;  // per sample
};

// n / (n - 1) * lambda for every eigenvalue.
Eigen::VectorXd ScoreVariances(const Eigen::VectorXd& eigenvalues, int n);

// confidence: 0.95 or 0.99, or any value in (0, 1).
double T2Limit(double confidence, int A, int n, SampleOrigin origin);
double QLimit(double confidence, const Eigen::VectorXd& eigenvalues, int A, int n);
// Both limits at 95 % and 99 % with their notes.
OutlierLimits ComputeLimits(const Eigen::VectorXd& eigenvalues, int A, int n, SampleOrigin origin);

// Scores, T², Q, limits and flags of already scaled samples Z.
OutlierTable ScoreScaledSamples(const Eigen::MatrixXd& Z, const Eigen::MatrixXd& vectors,
                                const Eigen::VectorXd& eigenvalues, int A, int n,
                                SampleOrigin origin);

// The same from the samples' scores on the first A factors (samples x at least
// A) and their squared norms in the scaled space, with Q = |z|^2 - |t|^2: what a
// result that never held its scaled table can still give.
OutlierTable ScoreProjectedSamples(const Eigen::MatrixXd& scores, const Eigen::VectorXd& squares,
                                   const Eigen::VectorXd& eigenvalues, int A, int n,
                                   SampleOrigin origin);

// The same for a block of rows with the limits found once (ComputeLimits) and
// the score variances of the A factors (ScoreVariances(...).head(A)), for a
// pass that never holds every sample: the scores on the A factors, T², Q and
// the flags of these rows, as ScoreProjectedSamples gives them.
void ScoreProjectedRows(const Eigen::MatrixXd& scores, const Eigen::VectorXd& squares,
                        const Eigen::VectorXd& scoreVariances, const OutlierLimits& limits,
                        Eigen::MatrixXd& scoresA, Eigen::VectorXd& t2, Eigen::VectorXd& q,
                        std::vector<SampleFlags>& flags);

// New raw samples X (the raw columns of the model's table, in its order) through
// the model's preprocessing, then as above with the new-sample T² limits.
OutlierTable ScoreNewSamples(const Preprocessed& preprocessing, const Eigen::MatrixXd& vectors,
                             const Eigen::VectorXd& eigenvalues, int A, int n,
                             const Eigen::MatrixXd& X, const std::vector<std::string>& sampleNames,
                             const std::vector<int>& sampleLines = {});

}  // namespace vantor
