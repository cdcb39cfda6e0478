// The user's choice of preprocessing for the precise analysis, as one value,
// with its report lines, the parsers of its command-line spellings (the words
// are those of analysis/compute/method_words.h) and the one check of its rules.
// The decomposition is a choice of its own (analysis/compute/decomposition.h).
//
// A Method is plain data: any combination can be built in code, and CheckMethod
// refuses what is no method (a Poisson scaling after a transform, a log offset
// that is not > 0, a normalisation by the sum of no variable, centring-only
// scaling without centring); Preprocess, the command line and the dialog all
// ask it. The parsers throw std::invalid_argument with a plain message for text
// they do not accept; they never throw anything else. The Describe functions
// return one line each, a label and a tab and the value, in the words of the
// report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/compute/decomposition.h"
#include "numeric/errors.h"

namespace vantor {

// A method or a table the preprocessing cannot take (analysis/compute/preprocess.h).
class PreprocessError : public Exception {
 public:
  using Exception::Exception;
};

struct Method {
  // How each sample (row) is divided before anything else.
  // Tic: by the full-spectrum TIC each sample carries (an imaging peak table
  // holds only its peaks, whose total is not the spectrum's).
  enum class SampleNorm { None, Total, SumOf, Tic };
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

  // Whether the scaling subtracts each variable's centre. Centring-only scaling
  // has no other step, so it cannot go without.
  bool centre = true;
};

// Throws PreprocessError, naming the step, when `method` is no method.
void CheckMethod(const Method& method);

// "Normalisation by total ion count", "square-root transform", ...: the step
// names the preprocessing's messages begin with.
std::string NormalisationName(const Method& method);
std::string TransformName(const Method& method);

std::string DescribeNormalisation(const Method& method);  // "Normalisation\ttotal ion count"
std::string DescribeTransform(const Method& method);      // "Transform\tlog10(x + 1)"
std::string DescribeVariableFilter(const Method& method);
std::string DescribeScaling(const Method& method);
std::string DescribeCentring(const Method& method);  // "Centring\tyes"
std::string DescribeDecomposition(const Decomposition& decomposition);
std::string DescribeDecomposedMatrix(const Method& method);
// All of the above, in that order.
std::vector<std::string> DescribeMethod(const Method& method, const Decomposition& decomposition);

// "none", "total", "tic" or "sum:NAME[,NAME...]"; sets method.norm and method.normVariables.
void ParseNormalisation(std::string_view text, Method& method);
// "none", "sqrt", "log" or "log:C" with C > 0; sets method.transform and method.logOffset.
void ParseTransform(std::string_view text, Method& method);
// A number >= 0.
double ParseSdLimit(std::string_view text);
// "unit", "centre", "pareto", "root-mean" or "poisson".
Method::Scaling ParseScaling(std::string_view text);
// "yes" or "no".
bool ParseCentre(std::string_view text);
// "classic" or "precise".
Decomposition::Solver ParseSolver(std::string_view text);

}  // namespace vantor
