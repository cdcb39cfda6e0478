// The user's choice of preprocessing and decomposition for the precise analysis,
// as one value, with its report lines and the parsers of its command-line spellings.
//
// A Method is plain data: any combination can be built in code, and Preprocess
// checks it before use (a Poisson scaling after a transform, a log offset that is
// not > 0, a normalisation by the sum of no variable). The parsers throw
// std::invalid_argument with a plain message for text they do not accept; they
// never throw anything else. The Describe functions return one line each, a label
// and a tab and the value, in the words of the report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct Method {
  // How each sample (row) is divided before anything else.
  enum class SampleNorm { None, Total, SumOf };
  SampleNorm norm = SampleNorm::None;
  std::vector<std::string> normVariables;  // the variables summed for SumOf; they stay in the table

  enum class Transform { None, Sqrt, Log };
  Transform transform = Transform::None;
  double logOffset = 1.0;  // c of log10(x + c)

  // Variables whose population S.D. (after normalisation and transform) is below
  // this are dropped; unset drops only the constant ones (S.D. exactly 0).
  std::optional<double> sdLimit;

  enum class Scaling { Unit, Centre, Pareto, RootMean, Poisson };
  Scaling scaling = Scaling::Unit;

  enum class Eigen { Classic, Precise };
  Eigen eigen = Eigen::Precise;
};

std::string DescribeNormalisation(const Method& method);  // "Normalisation\ttotal ion count"
std::string DescribeTransform(const Method& method);      // "Transform\tlog10(x + 1)"
std::string DescribeVariableFilter(const Method& method);
std::string DescribeScaling(const Method& method);
std::string DescribeDecomposition(const Method& method);
std::string DescribeDecomposedMatrix(const Method& method);
// All of the above, in that order.
std::vector<std::string> DescribeMethod(const Method& method);

// "none", "total" or "sum:NAME[,NAME...]"; sets method.norm and method.normVariables.
void ParseNormalisation(std::string_view text, Method& method);
// "none", "sqrt", "log" or "log:C" with C > 0; sets method.transform and method.logOffset.
void ParseTransform(std::string_view text, Method& method);
// A number >= 0.
double ParseSdLimit(std::string_view text);
// "unit", "centre", "pareto", "root-mean" or "poisson".
Method::Scaling ParseScaling(std::string_view text);
// "classic" or "precise".
Method::Eigen ParseEigen(std::string_view text);

}  // namespace vantor
