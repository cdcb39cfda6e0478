#include "analysis/compute/preprocess.h"

#include "analysis/compute/number_text.h"
#include "analysis/compute/row_steps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vantor {

namespace {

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

}  // namespace

void CheckTableSize(long long samples, long long variables) {
  if (samples == 0) throw PreprocessError("No samples to analyse");
  // One sample has no spread: every variable would be constant, and a report of
  // nothing but zeros would pass for a result.
  if (samples == 1)
    throw PreprocessError("Only one sample to analyse: an analysis needs at least two");
  if (variables == 0) throw PreprocessError("No variables to analyse");
}

Preprocessed Preprocess(const Eigen::MatrixXd& X, const std::vector<std::string>& varNames,
                        const std::vector<std::string>& sampleNames, const Method& method,
                        const std::vector<int>& sampleLines,
                        const std::vector<double>& sampleTics) {
  CheckSizes(X, varNames.size(), sampleNames, sampleLines);
  CheckMethod(method);
  CheckTableSize(X.rows(), X.cols());
  const SampleRefs samples{sampleNames, sampleLines, 0, &sampleTics};
  const Eigen::Index n = X.rows();

  Preprocessed out;
  out.method = method;
  out.normColumns = NormColumns(method, varNames);
  const Eigen::MatrixXd V =
      ApplyRowSteps(X, varNames, samples, method, out.normColumns, out.sampleDivisors);
  ColumnChoice choice = ChooseColumns(ColumnMoments::Of(V, false), varNames, method);
  out.keptColumns = std::move(choice.kept);
  out.names = std::move(choice.names);
  out.means = std::move(choice.means);
  out.sds = std::move(choice.sds);
  out.centres = std::move(choice.centres);
  out.scales = std::move(choice.scales);
  out.dropped = std::move(choice.dropped);
  const Eigen::Index k = static_cast<Eigen::Index>(out.keptColumns.size());
  out.data.resize(n, k);

  if (method.scaling == Method::Scaling::Poisson) {
    out.poissonRowMeans = PoissonRowMeans(V, out.keptColumns, samples);
    out.poissonColumnMeans = out.means;
    for (Eigen::Index j = 0; j < k; ++j) {
      const int col = out.keptColumns[j];
      for (Eigen::Index i = 0; i < n; ++i)
        out.data(i, j) = V(i, col) / std::sqrt(out.poissonRowMeans(i) * out.poissonColumnMeans(j));
      if (!method.centre) continue;
      out.centres(j) = out.data.col(j).mean();
      out.data.col(j).array() -= out.centres(j);
    }
    return out;
  }
  for (Eigen::Index j = 0; j < k; ++j)
    out.data.col(j) = (V.col(out.keptColumns[j]).array() - out.centres(j)) / out.scales(j);
  return out;
}

Eigen::MatrixXd ApplyPreprocessing(const Preprocessed& model, const Eigen::MatrixXd& X,
                                   const std::vector<std::string>& sampleNames,
                                   const std::vector<int>& sampleLines,
                                   const std::vector<double>& sampleTics) {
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
  const SampleRefs samples{sampleNames, sampleLines, 0, &sampleTics};

  Eigen::VectorXd divisors;
  const Eigen::MatrixXd V =
      ApplyRowSteps(X, varNames, samples, model.method, model.normColumns, divisors);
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
