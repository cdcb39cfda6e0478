#include "analysis/compute/preprocess.h"

#include "analysis/compute/number_text.h"
#include "analysis/compute/sample_reference.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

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

// Where a value came from, for the messages.
struct Samples {
  const std::vector<std::string>& names;
  const std::vector<int>& lines;

  std::string Ref(Eigen::Index i) const {
    return SampleReference(static_cast<int>(i) + 1, names[i],
                           lines.empty() ? 0 : lines[static_cast<std::size_t>(i)]);
  }
};

std::string NormalisationName(const Method& method) {
  if (method.norm == Method::SampleNorm::Total) return "Normalisation by total ion count";
  return "Normalisation by the sum of " + JoinNames(method.normVariables);
}

void CheckSizes(const Eigen::MatrixXd& X, std::size_t varNames,
                const std::vector<std::string>& sampleNames, const std::vector<int>& sampleLines) {
  if (varNames != static_cast<std::size_t>(X.cols()))
    throw std::invalid_argument("Preprocess: " + std::to_string(varNames) + " variable names for " +
                                std::to_string(X.cols()) + " columns");
  if (sampleNames.size() != static_cast<std::size_t>(X.rows()))
    throw std::invalid_argument("Preprocess: " + std::to_string(sampleNames.size()) +
                                " sample names for " + std::to_string(X.rows()) + " rows");
  if (!sampleLines.empty() && sampleLines.size() != sampleNames.size())
    throw std::invalid_argument("Preprocess: " + std::to_string(sampleLines.size()) +
                                " sample lines for " + std::to_string(X.rows()) + " rows");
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

// Steps 1 and 2 on every column; the same for the table and for new samples.
Eigen::MatrixXd NormaliseAndTransform(const Eigen::MatrixXd& X,
                                      const std::vector<std::string>& varNames,
                                      const Samples& samples, const Method& method,
                                      const std::vector<int>& normColumns,
                                      Eigen::VectorXd& divisors) {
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

// Mean and population S.D. of one column. A constant column gets an S.D. of
// exactly 0 and its value as mean: summing n copies of 0.1 and dividing by n
// does not give 0.1 back, and the default filter must still see a 0.
void ColumnStatistics(const Eigen::VectorXd& column, double& mean, double& sd) {
  const Eigen::Index n = column.size();
  if ((column.array() == column(0)).all()) {
    mean = column(0);
    sd = 0;
    return;
  }
  mean = column.sum() / static_cast<double>(n);
  sd = std::sqrt((column.array() - mean).square().sum() / static_cast<double>(n));
}

// The Poisson row means over the kept columns; 0 cannot divide.
Eigen::VectorXd PoissonRowMeans(const Eigen::MatrixXd& V, const std::vector<int>& kept,
                                const Samples& samples) {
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

}  // namespace

Preprocessed Preprocess(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                        const std::vector<std::string>& sampleNames, const Method& method,
                        const std::vector<int>& sampleLines) {
  CheckSizes(X, varNames.size(), sampleNames, sampleLines);
  CheckMethod(method);
  if (X.rows() == 0) throw PreprocessError("No samples to analyse");
  if (X.cols() == 0) throw PreprocessError("No variables to analyse");
  const Samples samples{sampleNames, sampleLines};
  const Eigen::Index n = X.rows(), p = X.cols();

  Preprocessed out;
  out.method = method;
  out.normColumns = NormColumns(method, varNames);
  const Eigen::MatrixXd V =
      NormaliseAndTransform(X, varNames, samples, method, out.normColumns, out.sampleDivisors);

  std::vector<double> means, sds;
  for (Eigen::Index j = 0; j < p; ++j) {
    double mean = 0, sd = 0;
    ColumnStatistics(V.col(j), mean, sd);
    const auto drop = [&](const std::string& reason) {
      out.dropped.push_back({varNames[j], reason});
    };
    if (method.sdLimit ? sd < *method.sdLimit : sd == 0) {
      drop(sd == 0 ? "S.D. 0 (constant)"
                   : "S.D. " + ShortestText(sd) + " below " + ShortestText(*method.sdLimit));
      continue;
    }
    // An explicit limit of 0 lets constant variables through; the scalings
    // that divide by S.D. or by the mean still cannot take a 0.
    switch (method.scaling) {
      case Method::Scaling::Unit:
      case Method::Scaling::Pareto:
        if (sd == 0) {
          drop("S.D. 0 (constant): the scaling divides by it");
          continue;
        }
        break;
      case Method::Scaling::RootMean:
        if (!(mean > 0)) {
          drop("mean " + ShortestText(mean) + ": root-mean scaling needs a mean above 0");
          continue;
        }
        break;
      case Method::Scaling::Poisson:
        if (!(mean > 0)) {
          drop("mean 0: Poisson scaling needs a mean above 0");
          continue;
        }
        break;
      case Method::Scaling::Centre:
        break;
    }
    out.keptColumns.push_back(static_cast<int>(j));
    out.names.push_back(varNames[j]);
    means.push_back(mean);
    sds.push_back(sd);
  }
  if (out.keptColumns.empty())
    throw PreprocessError("No variables left to analyse: all " + std::to_string(p) +
                          " were dropped by the variable filter or the scaling");

  const Eigen::Index k = static_cast<Eigen::Index>(out.keptColumns.size());
  out.means = Eigen::Map<const Eigen::VectorXd>(means.data(), k);
  out.sds = Eigen::Map<const Eigen::VectorXd>(sds.data(), k);
  out.centres.resize(k);
  out.scales.resize(k);
  out.data.resize(n, k);

  if (method.scaling == Method::Scaling::Poisson) {
    out.poissonRowMeans = PoissonRowMeans(V, out.keptColumns, samples);
    out.poissonColumnMeans = out.means;
    for (Eigen::Index j = 0; j < k; ++j) {
      const int col = out.keptColumns[j];
      for (Eigen::Index i = 0; i < n; ++i)
        out.data(i, j) = V(i, col) / std::sqrt(out.poissonRowMeans(i) * out.poissonColumnMeans(j));
      out.centres(j) = out.data.col(j).mean();
      out.data.col(j).array() -= out.centres(j);
      out.scales(j) = std::sqrt(out.poissonColumnMeans(j));
    }
    return out;
  }

  for (Eigen::Index j = 0; j < k; ++j) {
    switch (method.scaling) {
      case Method::Scaling::Unit:
        out.scales(j) = out.sds(j);
        break;
      case Method::Scaling::Centre:
        out.scales(j) = 1;
        break;
      case Method::Scaling::Pareto:
        out.scales(j) = std::sqrt(out.sds(j));
        break;
      case Method::Scaling::RootMean:
        out.scales(j) = std::sqrt(out.means(j));
        break;
      case Method::Scaling::Poisson:
        break;
    }
    out.centres(j) = out.means(j);
    out.data.col(j) = (V.col(out.keptColumns[j]).array() - out.centres(j)) / out.scales(j);
  }
  return out;
}

Eigen::MatrixXd ApplyPreprocessing(const Preprocessed& model, const Eigen::MatrixXd& X,
                                   const std::vector<std::string>& sampleNames,
                                   const std::vector<int>& sampleLines) {
  if (model.keptColumns.empty()) throw std::invalid_argument("ApplyPreprocessing: empty model");
  const int rawColumns = model.keptColumns.back() + 1;
  if (X.cols() < rawColumns)
    throw std::invalid_argument("ApplyPreprocessing: " + std::to_string(X.cols()) +
                                " columns, the model needs " + std::to_string(rawColumns));
  // Names for the messages: the kept ones where known, column numbers elsewhere.
  std::vector<std::string> varNames(static_cast<std::size_t>(X.cols()));
  for (std::size_t j = 0; j < varNames.size(); ++j)
    varNames[j] = "column " + std::to_string(j + 1);
  for (std::size_t j = 0; j < model.keptColumns.size(); ++j)
    varNames[static_cast<std::size_t>(model.keptColumns[j])] = model.names[j];
  CheckSizes(X, varNames.size(), sampleNames, sampleLines);
  const Samples samples{sampleNames, sampleLines};

  Eigen::VectorXd divisors;
  const Eigen::MatrixXd V =
      NormaliseAndTransform(X, varNames, samples, model.method, model.normColumns, divisors);
  const Eigen::Index n = X.rows(), k = static_cast<Eigen::Index>(model.keptColumns.size());
  Eigen::MatrixXd Z(n, k);
  if (model.method.scaling == Method::Scaling::Poisson) {
    const Eigen::VectorXd rowMeans = PoissonRowMeans(V, model.keptColumns, samples);
    for (Eigen::Index j = 0; j < k; ++j)
      for (Eigen::Index i = 0; i < n; ++i)
        Z(i, j) =
            V(i, model.keptColumns[j]) / std::sqrt(rowMeans(i) * model.poissonColumnMeans(j)) -
            model.centres(j);
    return Z;
  }
  for (Eigen::Index j = 0; j < k; ++j)
    Z.col(j) = (V.col(model.keptColumns[j]).array() - model.centres(j)) / model.scales(j);
  return Z;
}

}  // namespace vantor
