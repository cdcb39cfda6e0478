#include "analysis/compute/row_steps.h"

#include <cmath>
#include <utility>

#include "analysis/compute/name_text.h"
#include "analysis/compute/number_text.h"
#include "analysis/compute/sample_reference.h"

namespace vantor {

std::string SampleRefs::Ref(Eigen::Index row) const {
  const std::size_t i = static_cast<std::size_t>(first + row - base);
  return SampleReference(static_cast<int>(first + row) + 1, names[i], lines.empty() ? 0 : lines[i]);
}

std::vector<int> NormColumns(const Method& method, const std::vector<std::string>& varNames) {
  if (method.norm != Method::SampleNorm::SumOf) return {};
  std::vector<int> columns;
  std::vector<std::string> unknown;
  for (const std::string& wanted : method.normVariables) {
    int found = -1, matches = 0;
    for (std::size_t j = 0; j < varNames.size(); ++j) {
      if (varNames[j] != wanted) continue;
      if (found < 0) found = static_cast<int>(j);
      ++matches;
    }
    // Two columns of one name: which one the sum means is not for us to guess.
    if (matches > 1)
      throw PreprocessError(NormalisationName(method) + ": " + std::to_string(matches) +
                            " variables are named " + Quoted(wanted) + "; it must name one");
    if (found < 0)
      unknown.push_back(Quoted(wanted));
    else
      columns.push_back(found);
  }
  if (!unknown.empty())
    throw PreprocessError(NormalisationName(method) + ": no variable named " + JoinNames(unknown));
  return columns;
}

namespace {

// The first (sample, variable) in reading order where `bad` holds; a scan in
// that order is only made once a fault is known to be there, since the table
// is stored a variable at a time.
template <class Bad>
std::pair<Eigen::Index, Eigen::Index> FirstWhere(const Eigen::MatrixXd& V, Bad bad) {
  for (Eigen::Index i = 0; i < V.rows(); ++i)
    for (Eigen::Index j = 0; j < V.cols(); ++j)
      if (bad(V(i, j))) return {i, j};
  return {-1, -1};
}

}  // namespace

void ApplyRowStepsInPlace(Eigen::MatrixXd& V, const std::vector<std::string>& varNames,
                          const SampleRefs& samples, const Method& method,
                          const std::vector<int>& normColumns, Eigen::VectorXd& divisors) {
  const Eigen::Index n = V.rows(), p = V.cols();
  if (!V.allFinite()) {
    const auto [i, j] = FirstWhere(V, [](double x) { return !std::isfinite(x); });
    throw PreprocessError("Input data: " + samples.Ref(i) + ", variable " + Quoted(varNames[j]) +
                          " is not a finite number");
  }

  divisors = Eigen::VectorXd::Ones(n);
  if (method.norm != Method::SampleNorm::None) {
    // Each row's sum in the order of its variables, as a row-by-row sum takes it.
    Eigen::VectorXd sums = Eigen::VectorXd::Zero(n);
    if (method.norm == Method::SampleNorm::Total) {
      for (Eigen::Index j = 0; j < p; ++j)
        sums += V.col(j);
    } else if (method.norm == Method::SampleNorm::Tic) {
      const std::vector<double>* tics = samples.tics;
      const Eigen::Index at = samples.first - samples.base;
      if (!tics || tics->size() < static_cast<std::size_t>(at + n))
        throw PreprocessError(NormalisationName(method) +
                              ": the data carry no TIC; it needs a descriptor column headed "
                              "\"TIC\", as an imaging peak table has");
      for (Eigen::Index i = 0; i < n; ++i) {
        sums(i) = (*tics)[static_cast<std::size_t>(at + i)];
        if (!std::isfinite(sums(i)))
          throw PreprocessError(NormalisationName(method) + ": " + samples.Ref(i) +
                                " has no TIC: its \"TIC\" field is not a number");
      }
    } else {
      for (int j : normColumns)
        sums += V.col(j);
    }
    for (Eigen::Index i = 0; i < n; ++i)
      if (!(sums(i) > 0))
        throw PreprocessError(NormalisationName(method) + ": " + samples.Ref(i) + " has " +
                              (method.norm == Method::SampleNorm::Total ? "a total"
                               : method.norm == Method::SampleNorm::Tic ? "a TIC"
                                                                        : "a sum") +
                              " of " + ShortestText(sums(i)) + "; it must be greater than 0");
    divisors = sums;
  }

  // Dividing by a positive sum keeps the sign, so the counts are checked as read.
  if (method.scaling == Method::Scaling::Poisson && (V.array() < 0).any()) {
    const auto [i, j] = FirstWhere(V, [](double x) { return x < 0; });
    throw PreprocessError("Poisson scaling: " + samples.Ref(i) + ", variable " +
                          Quoted(varNames[j]) + " is " + ShortestText(V(i, j)) +
                          "; counts must not be negative");
  }
  if (method.norm != Method::SampleNorm::None) V.array().colwise() /= divisors.array();

  if (method.transform == Method::Transform::Sqrt) {
    if ((V.array() < 0).any()) {
      const auto [i, j] = FirstWhere(V, [](double x) { return x < 0; });
      throw PreprocessError("Square-root transform: " + samples.Ref(i) + ", variable " +
                            Quoted(varNames[j]) + " is " + ShortestText(V(i, j)) +
                            "; it must not be negative");
    }
    for (Eigen::Index j = 0; j < p; ++j)
      for (Eigen::Index i = 0; i < n; ++i)
        V(i, j) = std::sqrt(V(i, j));
  } else if (method.transform == Method::Transform::Log) {
    const double c = method.logOffset;
    const auto bad = [c](double x) { return !(x + c > 0); };
    if (!((V.array() + c) > 0).all()) {
      const auto [i, j] = FirstWhere(V, bad);
      throw PreprocessError("Transform log10(x + " + ShortestText(c) + "): " + samples.Ref(i) +
                            ", variable " + Quoted(varNames[j]) + " is " + ShortestText(V(i, j)) +
                            "; x + " + ShortestText(c) + " must be greater than 0");
    }
    for (Eigen::Index j = 0; j < p; ++j)
      for (Eigen::Index i = 0; i < n; ++i)
        V(i, j) = std::log10(V(i, j) + c);
  }
}

Eigen::MatrixXd ApplyRowSteps(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                              const SampleRefs& samples, const Method& method,
                              const std::vector<int>& normColumns, Eigen::VectorXd& divisors) {
  Eigen::MatrixXd V = X;
  ApplyRowStepsInPlace(V, varNames, samples, method, normColumns, divisors);
  return V;
}

Eigen::VectorXd PoissonRowMeans(const Eigen::MatrixXd& V, const std::vector<int>& kept,
                                const SampleRefs& samples) {
  Eigen::VectorXd rowMeans(V.rows());
  for (Eigen::Index i = 0; i < V.rows(); ++i) {
    double sum = 0;
    for (int j : kept)
      sum += V(i, j);
    rowMeans(i) = sum / static_cast<double>(kept.size());
    if (!(rowMeans(i) > 0))
      throw PreprocessError("Poisson scaling: " + samples.Ref(i) +
                            " has a mean of 0 over the variables kept; it must be greater than 0");
  }
  return rowMeans;
}

}  // namespace vantor
