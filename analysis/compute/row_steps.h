// The row steps of the preprocessing: what is done to each sample on its own,
// before any column statistic exists — the check that every value is a finite
// number, the sample normalisation (each row divided by its total, by the sum
// of named variables or by its full-spectrum TIC), the check that Poisson's
// counts are not negative, and
// the transform (square root or log10(x + c)). The same for the table, for a
// block of it and for new samples scored by a saved model, so every route
// applies one rule. Failures are PreprocessError, naming the step, the sample
// (with its data line when known) and the variable.
#pragma once

#include <Eigen/Core>
#include <string>
#include <vector>

#include "analysis/compute/method.h"

namespace vantor {

// Which samples a block holds: rows of the block are samples first, first + 1,
// ... (0-based) of `names` and `lines` (lines may be empty), for the messages,
// and of `tics`, the full-spectrum TIC TIC normalisation divides each by (none
// or empty: the data carry no TIC, and that normalisation is refused).
struct SampleRefs {
  const std::vector<std::string>& names;
  const std::vector<int>& lines;
  Eigen::Index first = 0;
  const std::vector<double>* tics = nullptr;
  // The sample names[0], lines[0] and tics[0] are: 0 for a whole source's, the
  // block's first for a block's own (SampleSource::ReadDescriptors).
  Eigen::Index base = 0;

  std::string Ref(Eigen::Index row) const;
};

// The raw columns SumOf adds up (empty for other normalisations); a name that
// matches no variable, or two, is a PreprocessError.
std::vector<int> NormColumns(const Method& method, const std::vector<std::string>& varNames);

// The steps on every column of X; `divisors` gets each row's total or sum (1
// when not normalised). The first fault in reading order (sample by sample)
// is the one reported. InPlace does the same to V itself.
void ApplyRowStepsInPlace(Eigen::MatrixXd& V, const std::vector<std::string>& varNames,
                          const SampleRefs& samples, const Method& method,
                          const std::vector<int>& normColumns, Eigen::VectorXd& divisors);
Eigen::MatrixXd ApplyRowSteps(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                              const SampleRefs& samples, const Method& method,
                              const std::vector<int>& normColumns, Eigen::VectorXd& divisors);

// Poisson's row means: the mean of each row of V over the kept columns; a mean
// that is not above 0 cannot divide and is a PreprocessError.
Eigen::VectorXd PoissonRowMeans(const Eigen::MatrixXd& V, const std::vector<int>& kept,
                                const SampleRefs& samples);

}  // namespace vantor
