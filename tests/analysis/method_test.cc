// The command-line spellings of a Method, its report lines and the rules CheckMethod holds.
#include "analysis/compute/method.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {
namespace {

TEST(MethodParsers, AcceptedSpellings) {
  Method m;
  ParseNormalisation("total", m);
  EXPECT_EQ(m.norm, Method::SampleNorm::Total);
  ParseNormalisation("sum:Na+,K+,C2H3O+", m);
  EXPECT_EQ(m.norm, Method::SampleNorm::SumOf);
  EXPECT_EQ(m.normVariables, (std::vector<std::string>{"Na+", "K+", "C2H3O+"}));
  ParseNormalisation("none", m);
  EXPECT_EQ(m.norm, Method::SampleNorm::None);
  EXPECT_TRUE(m.normVariables.empty());

  struct TransformCase {
    const char* text;
    Method::Transform transform;
    double offset;
  };
  for (const TransformCase& t : {TransformCase{"none", Method::Transform::None, 1.0},
                                 {"sqrt", Method::Transform::Sqrt, 1.0},
                                 {"log", Method::Transform::Log, 1.0},
                                 {"log:0.5", Method::Transform::Log, 0.5},
                                 {"log:1e-3", Method::Transform::Log, 1e-3}}) {
    Method fresh;
    ParseTransform(t.text, fresh);
    EXPECT_EQ(fresh.transform, t.transform) << t.text;
    EXPECT_EQ(fresh.logOffset, t.offset) << t.text;
  }

  EXPECT_EQ(ParseScaling("unit"), Method::Scaling::Unit);
  EXPECT_EQ(ParseScaling("centre"), Method::Scaling::Centre);
  EXPECT_EQ(ParseScaling("pareto"), Method::Scaling::Pareto);
  EXPECT_EQ(ParseScaling("root-mean"), Method::Scaling::RootMean);
  EXPECT_EQ(ParseScaling("poisson"), Method::Scaling::Poisson);
  EXPECT_EQ(ParseSolver("classic"), Decomposition::Solver::Classic);
  EXPECT_EQ(ParseSolver("precise"), Decomposition::Solver::Precise);
  EXPECT_TRUE(ParseCentre("yes"));
  EXPECT_FALSE(ParseCentre("no"));
  EXPECT_EQ(ParseSdLimit("0"), 0.0);
  EXPECT_EQ(ParseSdLimit("0.25"), 0.25);
}

TEST(MethodParsers, RefusedSpellingsWithTheirMessages) {
  struct Case {
    std::function<void()> parse;
    const char* message;
  };
  Method m;
  const Case cases[] = {
      {[&] { ParseNormalisation("Total", m); },
       "Unknown normalisation \"Total\": expected none, total, tic or sum:NAME[,NAME...]"},
      {[&] { ParseNormalisation("sum:", m); },
       "Normalisation \"sum:\" has an empty variable name: expected sum:NAME[,NAME...]"},
      {[&] { ParseNormalisation("sum:A,,B", m); },
       "Normalisation \"sum:A,,B\" has an empty variable name: expected sum:NAME[,NAME...]"},
      {[&] { ParseNormalisation("sum:A,", m); },
       "Normalisation \"sum:A,\" has an empty variable name: expected sum:NAME[,NAME...]"},
      {[&] { ParseNormalisation("sum:A,B,A", m); },
       "Normalisation \"sum:A,B,A\" names \"A\" twice: expected each variable once"},
      {[&] { ParseTransform("ln", m); },
       "Unknown transform \"ln\": expected none, sqrt, log or log:C"},
      {[&] { ParseTransform("log:", m); }, "Log offset \"\" is not a number"},
      {[&] { ParseTransform("log:1x", m); }, "Log offset \"1x\" is not a number"},
      {[&] { ParseTransform("log:+1", m); }, "Log offset \"+1\" is not a number"},
      {[&] { ParseTransform("log:inf", m); }, "Log offset \"inf\" is not a number"},
      {[&] { ParseTransform("log:0", m); }, "Log offset must be greater than 0, not 0"},
      {[&] { ParseTransform("log:-2", m); }, "Log offset must be greater than 0, not -2"},
      {[&] { ParseSdLimit("-0.1"); }, "S.D. limit must not be negative, not -0.1"},
      {[&] { ParseSdLimit("small"); }, "S.D. limit \"small\" is not a number"},
      {[&] { ParseScaling("center"); },
       "Unknown scaling \"center\": expected unit, centre, pareto, root-mean or poisson"},
      {[&] { ParseSolver("fast"); }, "Unknown decomposition \"fast\": expected classic or precise"},
      {[&] { ParseCentre("true"); }, "Unknown centring \"true\": expected yes or no"},
      {[&] { ParseNormalisation("sum", m); },
       "Unknown normalisation \"sum\": expected none, total, tic or sum:NAME[,NAME...]"},
  };
  for (const Case& c : cases) {
    try {
      c.parse();
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // A refused spelling leaves the method as it was.
  EXPECT_EQ(m.norm, Method::SampleNorm::None);
  EXPECT_EQ(m.transform, Method::Transform::None);
}

TEST(MethodDescription, OneLinePerChoice) {
  Method plain;
  EXPECT_EQ(DescribeMethod(plain, Decomposition{}),
            (std::vector<std::string>{
                "Normalisation\tnone",
                "Transform\tnone",
                "Variable filter\tS.D. of 0 dropped (constant variables)",
                "Scaling\tunit variance (centred, divided by S.D.)",
                "Centring\tyes",
                "Decomposition\tprecise (LAPACK dsyevd, double precision)",
                "Matrix decomposed\tcovariance of the preprocessed data (the correlation "
                "matrix), divisor n",
            }));

  Method m;
  ParseNormalisation("sum:Na+,K+", m);
  ParseTransform("log:0.5", m);
  m.sdLimit = 0.001;
  m.scaling = Method::Scaling::Poisson;
  m.centre = false;
  EXPECT_EQ(DescribeNormalisation(m), "Normalisation\tsum of Na+, K+");
  EXPECT_EQ(DescribeTransform(m), "Transform\tlog10(x + 0.5)");
  EXPECT_EQ(DescribeVariableFilter(m), "Variable filter\tS.D. below 0.001 dropped");
  // Uncentred, neither the scaling nor the matrix may speak of centring.
  EXPECT_EQ(DescribeScaling(m),
            "Scaling\tPoisson (divided by sqrt(sample mean x variable mean), not centred)");
  EXPECT_EQ(DescribeCentring(m), "Centring\tno");
  EXPECT_EQ(DescribeDecomposition(Decomposition{Decomposition::Solver::Classic}),
            "Decomposition\tclassic (cyclic Jacobi rotations, tolerance 1e-6)");
  EXPECT_EQ(DescribeDecomposedMatrix(m),
            "Matrix decomposed\tcross-product matrix of the preprocessed data (not centred), "
            "divisor n");
  m.centre = true;
  EXPECT_EQ(DescribeScaling(m),
            "Scaling\tPoisson (divided by sqrt(sample mean x variable mean), then centred)");
  EXPECT_EQ(DescribeDecomposedMatrix(m),
            "Matrix decomposed\tcovariance of the preprocessed data, divisor n");

  struct Case {
    Method::Scaling scaling;
    const char* line;
  };
  for (const Case& c :
       {Case{Method::Scaling::Centre, "Scaling\tcentred only"},
        {Method::Scaling::Pareto, "Scaling\tPareto (centred, divided by sqrt(S.D.))"},
        {Method::Scaling::RootMean, "Scaling\troot mean (centred, divided by sqrt(mean))"}}) {
    Method s;
    s.scaling = c.scaling;
    EXPECT_EQ(DescribeScaling(s), c.line);
  }
  Method total;
  ParseNormalisation("total", total);
  ParseTransform("sqrt", total);
  EXPECT_EQ(DescribeNormalisation(total), "Normalisation\ttotal ion count");
  EXPECT_EQ(DescribeTransform(total), "Transform\tsquare root");
  // The offset is written so that it reads back as the value used.
  Method fine;
  ParseTransform("log:0.1", fine);
  EXPECT_EQ(DescribeTransform(fine), "Transform\tlog10(x + 0.1)");
}

// Each rule with its message; a Method the parsers would never make is still refused.
TEST(CheckMethod, RefusesWhatIsNoMethodWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(Method&)> change;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"the default", [](Method&) {}, nullptr},
      {"a sum of no variable", [](Method& m) { m.norm = Method::SampleNorm::SumOf; },
       "Normalisation by sum: no variable named to sum"},
      {"a log offset of 0",
       [](Method& m) {
         m.transform = Method::Transform::Log;
         m.logOffset = 0;
       },
       "Transform log10(x + c): offset c must be greater than 0, not 0"},
      {"an offset unused without the log", [](Method& m) { m.logOffset = -1; }, nullptr},
      {"a negative S.D. limit", [](Method& m) { m.sdLimit = -1; },
       "Variable filter: S.D. limit must be a number of at least 0, not -1"},
      {"Poisson after the square root",
       [](Method& m) {
         m.scaling = Method::Scaling::Poisson;
         m.transform = Method::Transform::Sqrt;
       },
       "Poisson scaling applies to counts: it cannot follow the square-root transform"},
      {"Poisson after the log",
       [](Method& m) {
         m.scaling = Method::Scaling::Poisson;
         m.transform = Method::Transform::Log;
         m.logOffset = 2;
       },
       "Poisson scaling applies to counts: it cannot follow the transform log10(x + 2)"},
      {"centring-only scaling uncentred",
       [](Method& m) {
         m.scaling = Method::Scaling::Centre;
         m.centre = false;
       },
       "Scaling \"centre\" cannot go without centring: centring is that scaling's only step"},
      {"another scaling uncentred",
       [](Method& m) {
         m.scaling = Method::Scaling::Pareto;
         m.centre = false;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Method method;
    c.change(method);
    if (c.message == nullptr) {
      EXPECT_NO_THROW(CheckMethod(method));
      continue;
    }
    try {
      CheckMethod(method);
      ADD_FAILURE() << "no error, expected: " << c.message;
    } catch (const PreprocessError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace vantor
