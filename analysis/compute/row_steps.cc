#include "analysis/compute/row_steps.h"

#include <cmath>

#include "analysis/compute/number_text.h"
#include "analysis/compute/sample_reference.h"

namespace vantor {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

std::string SampleRefs::Ref(Eigen::Index row) const {
  const std::size_t i = static_cast<std::size_t>(first + row);
  return SampleReference(static_cast<int>(i) + 1, names[i], lines.empty() ? 0 : lines[i]);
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

Eigen::MatrixXd ApplyRowSteps(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                              const SampleRefs& samples, const Method& method,
                              const std::vector<int>& normColumns, Eigen::VectorXd& divisors) {
  const Eigen::Index n = X.rows(), p = X.cols();
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < p; ++j)
      if (!std::isfinite(X(i, j)))
        throw PreprocessError("Input data: " + samples.Ref(i) + ", variable " +
                              Quoted(varNames[j]) + " is not a finite number");

  Eigen::MatrixXd V = X;
  divisors = Eigen::VectorXd::Ones(n);
  if (method.norm != Method::SampleNorm::None) {
    for (Eigen::Index i = 0; i < n; ++i) {
      double sum = 0;
      if (method.norm == Method::SampleNorm::Total) {
        for (Eigen::Index j = 0; j < p; ++j)
          sum += X(i, j);
      } else {
        for (int j : normColumns)
          sum += X(i, j);
      }
      if (!(sum > 0))
        throw PreprocessError(NormalisationName(method) + ": " + samples.Ref(i) + " has " +
                              (method.norm == Method::SampleNorm::Total ? "a total" : "a sum") +
                              " of " + ShortestText(sum) + "; it must be greater than 0");
      divisors(i) = sum;
      V.row(i) /= sum;
    }
  }

  if (method.scaling == Method::Scaling::Poisson) {
    for (Eigen::Index i = 0; i < n; ++i)
      for (Eigen::Index j = 0; j < p; ++j)
        if (V(i, j) < 0)
          throw PreprocessError("Poisson scaling: " + samples.Ref(i) + ", variable " +
                                Quoted(varNames[j]) + " is " + ShortestText(X(i, j)) +
                                "; counts must not be negative");
  }

  if (method.transform == Method::Transform::Sqrt) {
    for (Eigen::Index i = 0; i < n; ++i)
      for (Eigen::Index j = 0; j < p; ++j) {
        if (V(i, j) < 0)
          throw PreprocessError("Square-root transform: " + samples.Ref(i) + ", variable " +
                                Quoted(varNames[j]) + " is " + ShortestText(V(i, j)) +
                                "; it must not be negative");
        V(i, j) = std::sqrt(V(i, j));
      }
  } else if (method.transform == Method::Transform::Log) {
    const double c = method.logOffset;
    for (Eigen::Index i = 0; i < n; ++i)
      for (Eigen::Index j = 0; j < p; ++j) {
        const double shifted = V(i, j) + c;
        if (!(shifted > 0))
          throw PreprocessError("Transform log10(x + " + ShortestText(c) + "): " + samples.Ref(i) +
                                ", variable " + Quoted(varNames[j]) + " is " +
                                ShortestText(V(i, j)) + "; x + " + ShortestText(c) +
                                " must be greater than 0");
        V(i, j) = std::log10(shifted);
      }
  }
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
