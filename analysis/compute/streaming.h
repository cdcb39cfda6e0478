// The block route's steps, each over a range of samples [first, last) of a
// source, so that one process runs them over the whole source and each rank of
// a run across machines over its share, merging what the ranks gather between
// the steps:
//
//   1. MomentsPass: the row steps of each block, and the merged ColumnMoments
//      of the values after them (count, means, centred cross-products when
//      asked, minima and maxima; Chan, Golub & LeVeque between blocks and
//      between ranks: ColumnMoments::Merge, FlatMoments / MomentsFromFlat).
//   2. DecideColumns: from the merged moments of the whole table, the one
//      column rule (kept, dropped and why, means, S.D.s, centres, scales).
//      Poisson scaling divides by row means over the kept variables, which the
//      first pass cannot know: PoissonMomentsPass is the further pass over the
//      same range, and its merged moments (of the weighted kept columns, with
//      cross-products) are the ones decomposed.
//   3. DecomposeMoments: the covariance (uncentred runs: the cross-products,
//      n m m' added back to the centred ones) of the scaled kept variables,
//      every eigenvalue (LAPACK, or the classic Jacobi when chosen), and the
//      small model the last pass needs: the loadings of the factors kept, the
//      column decisions, the eigenvalues and, for T² and Q, their limits.
//   4. ScorePass: each block of the range scaled again and projected; its
//      rows' scores, squared norms in the scaled space, T² and Q (Q = |z|² -
//      |t|², t on the first A factors) handed in sample order, a block of
//      consecutive rows at a time, to a ScoreSink, never held.
//
// Each pass reads the next block, values and descriptors, on a thread of its
// own while it works on one, a read at a time: a source is read in order,
// never by two threads at once. Memory: the passes hold two blocks of raw
// values and of descriptors and one block preprocessed, the moments (p x p
// doubles with cross-products) and the model (q x stored); nothing grows with
// the samples unless the caller asks for per-sample records (the block route
// keeps the divisors and Poisson's row means for its result). Errors are those of the source and of
// the row steps (PreprocessError naming the sample and its line), ECancelled from `progress`, asked
// before each block with the share of the range done mapped into the span given. Sources are only
// read.
#pragma once

#include <Eigen/Core>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/compute/column_moments.h"
#include "analysis/compute/method.h"
#include "analysis/compute/outliers.h"
#include "analysis/compute/pca_options.h"
#include "analysis/compute/preprocess.h"
#include "analysis/compute/row_steps.h"
#include "analysis/compute/sample_source.h"
#include "data/progress.h"

namespace vantor {

// Samples first .. last - 1 (0-based) of a source.
struct SampleRange {
  int first = 0;
  int last = 0;
  int Count() const { return last - first; }
};

// The share of a progress bar a pass reports into.
struct ProgressSpan {
  ProgressStage stage = ProgressStage::Statistics;
  double from = 0.0, to = 1.0;
};

// What every pass reads: the source, each block's values with its descriptors
// (SampleSource::ReadBlock), the method and the block size. The source and the
// method must outlive the input.
class PassInput {
 public:
  PassInput(const SampleSource& source, const Method& method, int blockRows);
  const SampleSource& Source() const { return source_; }
  const Method& MethodUsed() const { return method_; }
  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<int>& NormColumns() const { return normColumns_; }

  // Reads each block of `range`, applies the row steps, and calls
  // use(first, raw, v, divisors, descriptors): raw as read (only when
  // `keepRaw`; otherwise the same matrix as v), v after the row steps, each
  // row's divisor, and the block's own descriptors.
  using BlockUse =
      std::function<void(int first, const Eigen::MatrixXd& raw, const Eigen::MatrixXd& v,
                         const Eigen::VectorXd& divisors, const SampleDescriptors& descriptors)>;
  void Run(SampleRange range, const Progress& progress, ProgressSpan span, bool keepRaw,
           const BlockUse& use) const;
  // The messages' references of the block starting at `first`, of its descriptors.
  static SampleRefs RefsAt(int first, const SampleDescriptors& descriptors);

 private:
  const SampleSource& source_;
  const Method& method_;
  const std::vector<std::string>& names_;
  std::vector<int> normColumns_;
  int blockRows_;
  // One block's storage, reused from block to block of a pass.
  mutable Eigen::MatrixXd raw_, next_, v_;
  mutable SampleDescriptors rawDescriptors_, nextDescriptors_;
  mutable Eigen::VectorXd divisors_;
};

// Pass 1. With `divisors` (sized to the source's samples), each sample's row
// divisor is recorded at its index.
ColumnMoments MomentsPass(const PassInput& input, SampleRange range, bool withCross,
                          const Progress& progress, ProgressSpan span,
                          Eigen::VectorXd* divisors = nullptr);

// Whether the column decisions need PoissonMomentsPass before the decomposition.
bool NeedsPoissonPass(const Method& method);

// The column rule on the merged moments of the whole table: a preprocessing
// record without data and without per-sample vectors (Poisson's column means
// set; its centres set by DecomposeMoments).
std::shared_ptr<Preprocessed> DecideColumns(const ColumnMoments& moments, const PassInput& input);

// Poisson's further pass: the moments, with cross-products, of the kept
// columns each divided by sqrt(row mean x column mean). With `rowMeans` (sized
// to the source's samples) each sample's row mean is recorded at its index.
ColumnMoments PoissonMomentsPass(const PassInput& input, const Preprocessed& columns,
                                 SampleRange range, const Progress& progress, ProgressSpan span,
                                 Eigen::VectorXd* rowMeans = nullptr);

// What the last pass needs, small enough to send to every rank.
struct StreamModel {
  std::shared_ptr<Preprocessed> columns;  // the column decisions, centres final
  long long samples = 0;                  // n of the merged moments
  Eigen::VectorXd eigenvalues;            // every one (min(n, q)), largest first
  Eigen::MatrixXd loadings;               // kept variables x the factors stored
  long double totalVariance = 0;          // the trace of the decomposed matrix
  // T² and Q on the first `outlierComponents` factors, when `outliers`;
  // SetOutlierComponents fills these.
  bool outliers = false;
  int outlierComponents = 0;
  Eigen::VectorXd scoreVariances;  // n / (n - 1) lambda of those factors
  OutlierLimits limits;
};

// The covariance of the scaled kept variables from `moments` (the first pass's,
// or PoissonMomentsPass's for Poisson), decomposed. `columns` is updated with
// Poisson's centres and moved into the model. A decomposition that does not
// converge is NonConvergenceError.
StreamModel DecomposeMoments(std::shared_ptr<Preprocessed> columns, const ColumnMoments& moments,
                             const PcaOptions& options);

// T², Q, their limits (model samples) and the flags on A factors (A <= the
// stored factors; std::invalid_argument otherwise, as ComputeLimits).
void SetOutlierComponents(StreamModel& model, int A);

// One block of scored rows, samples first .. first + rows - 1.
struct ScoredBlock {
  int first = 0;
  const Eigen::MatrixXd* raw = nullptr;      // rows x source variables, only with keepRaw
  const Eigen::MatrixXd* scaled = nullptr;   // rows x kept variables, z
  const Eigen::MatrixXd* scores = nullptr;   // rows x stored factors
  const Eigen::VectorXd* squares = nullptr;  // |z|² per row
  // With the model's outliers, else null.
  const Eigen::VectorXd* t2 = nullptr;
  const Eigen::VectorXd* q = nullptr;
  const std::vector<SampleFlags>* flags = nullptr;
  // The block's own: FileNames[1] and MessageNames[0] are sample first's.
  const SampleDescriptors* descriptors = nullptr;
  Eigen::Index Rows() const { return scores->rows(); }
};

class ScoreSink {
 public:
  virtual ~ScoreSink() = default;
  // Called in sample order; the block's storage is reused after the call.
  virtual void Take(const ScoredBlock& block) = 0;
};

// Pass 2 (3 with Poisson). `keepRaw` hands the raw values beside the scaled ones.
void ScorePass(const PassInput& input, const StreamModel& model, SampleRange range, ScoreSink& sink,
               const Progress& progress, ProgressSpan span, bool keepRaw = false);

}  // namespace vantor
