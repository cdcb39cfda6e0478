#include "analysis/compute/method.h"

#include <algorithm>

#include "analysis/compute/method_words.h"
#include "analysis/compute/name_text.h"
#include "analysis/compute/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vantor {
namespace {

// The whole text as a double; nullopt for anything else (a sign "+", spaces,
// trailing characters), so that "log:1x" is refused rather than read as 1.
std::optional<double> WholeNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string TransformName(const Method& method) {
  if (method.transform == Method::Transform::Sqrt) return "square-root transform";
  return "transform log10(x + " + ShortestText(method.logOffset) + ")";
}

std::string NormalisationName(const Method& method) {
  if (method.norm == Method::SampleNorm::Total) return "Normalisation by total ion count";
  if (method.norm == Method::SampleNorm::Tic) return "Normalisation by full-spectrum TIC";
  return "Normalisation by the sum of " + JoinNames(method.normVariables);
}

// A Method can be built in code, so what the parsers refuse is refused here too.
void CheckMethod(const Method& method) {
  if (method.norm == Method::SampleNorm::SumOf && method.normVariables.empty())
    throw PreprocessError("Normalisation by sum: no variable named to sum");
  if (method.transform == Method::Transform::Log && !(method.logOffset > 0))
    throw PreprocessError("Transform log10(x + c): offset c must be greater than 0, not " +
                          ShortestText(method.logOffset));
  if (method.sdLimit && !(*method.sdLimit >= 0 && std::isfinite(*method.sdLimit)))
    throw PreprocessError("Variable filter: S.D. limit must be a number of at least 0, not " +
                          ShortestText(*method.sdLimit));
  // The Poisson weights are those of counts; a transformed value is no count.
  if (method.scaling == Method::Scaling::Poisson && method.transform != Method::Transform::None)
    throw PreprocessError("Poisson scaling applies to counts: it cannot follow the " +
                          TransformName(method));
  if (method.scaling == Method::Scaling::Centre && !method.centre)
    throw PreprocessError("Scaling " + Quoted(WordOf(kScalingWords, Method::Scaling::Centre).word) +
                          " cannot go without centring: centring is that scaling's only step");
}

std::string DescribeNormalisation(const Method& method) {
  switch (method.norm) {
    case Method::SampleNorm::None:
      return "Normalisation\tnone";
    case Method::SampleNorm::Total:
      return "Normalisation\ttotal ion count";
    case Method::SampleNorm::SumOf:
      return "Normalisation\tsum of " + JoinNames(method.normVariables);
    case Method::SampleNorm::Tic:
      return "Normalisation\tfull-spectrum TIC";
  }
  return {};
}

std::string DescribeTransform(const Method& method) {
  switch (method.transform) {
    case Method::Transform::None:
      return "Transform\tnone";
    case Method::Transform::Sqrt:
      return "Transform\tsquare root";
    case Method::Transform::Log:
      return "Transform\tlog10(x + " + ShortestText(method.logOffset) + ")";
  }
  return {};
}

std::string DescribeVariableFilter(const Method& method) {
  if (!method.sdLimit) return "Variable filter\tS.D. of 0 dropped (constant variables)";
  return "Variable filter\tS.D. below " + ShortestText(*method.sdLimit) + " dropped";
}

std::string DescribeScaling(const Method& method) {
  // Uncentred, the scaling only divides; the Centring line says so too.
  if (!method.centre) {
    switch (method.scaling) {
      case Method::Scaling::Unit:
        return "Scaling\tunit variance (divided by S.D., not centred)";
      case Method::Scaling::Centre:
        break;  // refused by CheckMethod
      case Method::Scaling::Pareto:
        return "Scaling\tPareto (divided by sqrt(S.D.), not centred)";
      case Method::Scaling::RootMean:
        return "Scaling\troot mean (divided by sqrt(mean), not centred)";
      case Method::Scaling::Poisson:
        return "Scaling\tPoisson (divided by sqrt(sample mean x variable mean), not centred)";
    }
  }
  switch (method.scaling) {
    case Method::Scaling::Unit:
      return "Scaling\tunit variance (centred, divided by S.D.)";
    case Method::Scaling::Centre:
      return "Scaling\tcentred only";
    case Method::Scaling::Pareto:
      return "Scaling\tPareto (centred, divided by sqrt(S.D.))";
    case Method::Scaling::RootMean:
      return "Scaling\troot mean (centred, divided by sqrt(mean))";
    case Method::Scaling::Poisson:
      return "Scaling\tPoisson (divided by sqrt(sample mean x variable mean), then centred)";
  }
  return {};
}

std::string DescribeCentring(const Method& method) {
  return "Centring\t" + std::string(WordOf(kCentreWords, method.centre).word);
}

std::string DescribeDecomposition(const Decomposition& decomposition) {
  if (decomposition.solver == Decomposition::Solver::Classic)
    return "Decomposition\tclassic (cyclic Jacobi rotations, tolerance 1e-6)";
  return "Decomposition\tprecise (LAPACK dsyevd, double precision)";
}

std::string DescribeDecomposedMatrix(const Method& method) {
  // Uncentred data: Z'Z / n, whose trace is the total sum of squares / n.
  if (!method.centre)
    return "Matrix decomposed\tcross-product matrix of the preprocessed data (not centred), "
           "divisor n";
  // Centred data divided by its S.D. has the correlation matrix as covariance.
  if (method.scaling == Method::Scaling::Unit)
    return "Matrix decomposed\tcovariance of the preprocessed data (the correlation matrix), "
           "divisor n";
  return "Matrix decomposed\tcovariance of the preprocessed data, divisor n";
}

std::vector<std::string> DescribeMethod(const Method& method, const Decomposition& decomposition) {
  return {DescribeNormalisation(method),   DescribeTransform(method),
          DescribeVariableFilter(method),  DescribeScaling(method),
          DescribeCentring(method),        DescribeDecomposition(decomposition),
          DescribeDecomposedMatrix(method)};
}

void ParseNormalisation(std::string_view text, Method& method) {
  const std::optional<Method::SampleNorm> word = ValueOfWord(kNormWords, text);
  if (word && *word != Method::SampleNorm::SumOf) {
    method.norm = *word;
    method.normVariables.clear();
    return;
  }
  // The sum's word alone names no variable; it takes a colon and the names.
  const std::string sumPrefix =
      std::string(WordOf(kNormWords, Method::SampleNorm::SumOf).word) + ":";
  if (!text.starts_with(sumPrefix))
    throw std::invalid_argument("Unknown normalisation " + Quoted(text) +
                                ": expected none, total, tic or sum:NAME[,NAME...]");
  std::vector<std::string> names;
  std::string_view rest = text.substr(sumPrefix.size());
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (name.empty())
      throw std::invalid_argument("Normalisation " + Quoted(text) +
                                  " has an empty variable name: expected sum:NAME[,NAME...]");
    // A peak summed twice would weigh double; certainly not what was meant.
    if (std::find(names.begin(), names.end(), name) != names.end())
      throw std::invalid_argument("Normalisation " + Quoted(text) + " names " + Quoted(name) +
                                  " twice: expected each variable once");
    names.emplace_back(name);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  method.norm = Method::SampleNorm::SumOf;
  method.normVariables = std::move(names);
}

void ParseTransform(std::string_view text, Method& method) {
  if (const std::optional<Method::Transform> word = ValueOfWord(kTransformWords, text)) {
    method.transform = *word;
    if (*word == Method::Transform::Log) method.logOffset = 1.0;
    return;
  }
  const std::string logPrefix =
      std::string(WordOf(kTransformWords, Method::Transform::Log).word) + ":";
  if (!text.starts_with(logPrefix))
    throw std::invalid_argument("Unknown transform " + Quoted(text) +
                                ": expected none, sqrt, log or log:C");
  const std::string_view offsetText = text.substr(logPrefix.size());
  const std::optional<double> offset = WholeNumber(offsetText);
  if (!offset || !std::isfinite(*offset))
    throw std::invalid_argument("Log offset " + Quoted(offsetText) + " is not a number");
  if (!(*offset > 0))
    throw std::invalid_argument("Log offset must be greater than 0, not " +
                                std::string(offsetText));
  method.transform = Method::Transform::Log;
  method.logOffset = *offset;
}

double ParseSdLimit(std::string_view text) {
  const std::optional<double> limit = WholeNumber(text);
  if (!limit || !std::isfinite(*limit))
    throw std::invalid_argument("S.D. limit " + Quoted(text) + " is not a number");
  if (*limit < 0)
    throw std::invalid_argument("S.D. limit must not be negative, not " + std::string(text));
  return *limit;
}

Method::Scaling ParseScaling(std::string_view text) {
  if (const std::optional<Method::Scaling> word = ValueOfWord(kScalingWords, text)) return *word;
  throw std::invalid_argument("Unknown scaling " + Quoted(text) + ": expected " +
                              WordAlternatives(kScalingWords));
}

bool ParseCentre(std::string_view text) {
  if (const std::optional<bool> word = ValueOfWord(kCentreWords, text)) return *word;
  throw std::invalid_argument("Unknown centring " + Quoted(text) + ": expected " +
                              WordAlternatives(kCentreWords));
}

Decomposition::Solver ParseSolver(std::string_view text) {
  if (const std::optional<Decomposition::Solver> word = ValueOfWord(kSolverWords, text))
    return *word;
  throw std::invalid_argument("Unknown decomposition " + Quoted(text) + ": expected " +
                              WordAlternatives(kSolverWords));
}

}  // namespace vantor
