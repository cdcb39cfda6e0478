// A method run through the commands the window and the command line use: what
// it computes, what it reports, and that a run without a method is untouched.
#include <gtest/gtest.h>

#include <Eigen/SVD>
#include <cmath>
#include <string>

#include "analysis/compute/preprocess.h"
#include "analysis/compute/variance_share.h"
#include "analysis/run/commands.h"
#include "data/readers.h"
#include "tests/support/scratch_dir.h"

namespace vantor {
namespace {

// samples x variables, given row by row; names A, B, C, ...
DataSet Table(const std::vector<std::vector<double>>& rows) {
  // The rows must not be empty and must have equal lengths, as the first one sets the number of
  // variables. The input goes by sample and counts from 0, while Values goes by variable and
  // counts from 1; the copy below swaps the indices.
  DataSet d;
  d.NumSamples = static_cast<int>(rows.size());
  d.NumVars = static_cast<int>(rows.front().size());
  SizeMatrix(d.Values, d.NumVars, d.NumSamples);
  SizeStrVector(d.VarNames, d.NumVars);
  for (auto* column : {&d.FileNames, &d.Ions, &d.Samples, &d.Comments})
    SizeStrVector(*column, d.NumSamples);
  for (int v = 1; v <= d.NumVars; ++v)
    d.VarNames[v] = std::string(1, static_cast<char>('A' + v - 1));
  for (int j = 1; j <= d.NumSamples; ++j) {
    d.FileNames[j] = "s" + std::to_string(j) + ".ita";
    for (int v = 1; v <= d.NumVars; ++v)
      d.Values[v][j] = rows[j - 1][v - 1];
  }
  return d;
}

// The fourth column, D, varies by about 0.004 around 0.007. That lies below the classic S.D. limit
// of 0.01, while A, B and C are far above it.
const std::vector<std::vector<double>> kCounts = {
    {120, 30, 5, 0.004}, {100, 45, 9, 0.012}, {140, 20, 4, 0.008},
    {90, 60, 12, 0.001}, {130, 35, 7, 0.010}, {110, 50, 6, 0.006},
};

// The eigenvalues of the covariance (divisor n) of Z, from its singular values.
Eigen::VectorXd SvdEigenvalues(const PcaResult& r) {
  Eigen::MatrixXd z(r.NumSamples, r.NumVars);
  for (int v = 1; v <= r.NumVars; ++v)
    for (int j = 1; j <= r.NumSamples; ++j)
      z(j - 1, v - 1) = r.ScaledData[v][j];
  // Only singular values are computed, in descending order, which is the order of the factors.
  // ScaledData is already centred, so their squares over n are the eigenvalues of its covariance.
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(z);
  return svd.singularValues().array().square() / r.NumSamples;
}

TEST(MethodRun, ScoresAndEigenvaluesDescribeTheDecomposedMatrix) {
  struct Case {
    const char* name;
    Method method;
  };
  Method total;
  total.norm = Method::SampleNorm::Total;
  total.scaling = Method::Scaling::Poisson;
  Method pareto;
  pareto.transform = Method::Transform::Sqrt;
  pareto.scaling = Method::Scaling::Pareto;
  Method centre;
  centre.scaling = Method::Scaling::Centre;
  const Case cases[] = {
      {"unit", Method{}}, {"total+poisson", total}, {"sqrt+pareto", pareto}, {"centre", centre}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet data = Table(kCounts);
    PcaOptions options;
    options.Analysis = c.method;
    const PcaComputation computed = ComputePca(data, options);
    ASSERT_EQ(computed.Outcome, PcaOutcome::Converged);
    const PcaResult& r = computed.Result;
    ASSERT_EQ(r.NumVars, 4);
    ASSERT_EQ(r.NumFactors, 4);
    // The reference is built from the scaled data in the result, so this checks that decomposition
    // and scaled data belong together, not that the scaling itself is right.
    const Eigen::VectorXd svd = SvdEigenvalues(r);
    double trace = 0;
    for (int f = 1; f <= r.NumFactors; ++f) {
      EXPECT_NEAR(r.Eigenvalues[f], svd(f - 1), 1e-12 * svd(0)) << f;
      // The scores' variance (divisor n) is the eigenvalue; they are centred.
      double sum = 0, squares = 0;
      for (int j = 1; j <= r.NumSamples; ++j) {
        sum += r.Scores[f][j];
        squares += r.Scores[f][j] * r.Scores[f][j];
      }
      // Scores grow with the square root of the eigenvalue, so the tolerance for their sum uses
      // sqrt(svd(0)), and the one for the variance uses svd(0).
      EXPECT_NEAR(sum, 0, 1e-9 * std::sqrt(svd(0)));
      EXPECT_NEAR(squares / r.NumSamples, r.Eigenvalues[f], 1e-10 * svd(0));
      trace += r.Eigenvalues[f];
    }
    // The total variance must equal the sum of the eigenvalues, otherwise the percentages would
    // not add up to 100 at the last variable.
    EXPECT_NEAR(r.TotalVariance, trace, 1e-12 * trace);
    const TVector cumulative = CumulativePercent(PercentOfVariance(r), r.NumVars);
    EXPECT_NEAR(cumulative[r.NumVars], 100.0, 1e-9);
    // After scaling to unit variance the covariance of the scaled data is the correlation matrix,
    // so this one case gets the other name.
    EXPECT_EQ(r.DecomposedMatrix,
              c.method.scaling == Method::Scaling::Unit ? "correlation" : "covariance");
  }
}

TEST(MethodRun, UnitScalingAgreesWithTheClassicModel) {
  DataSet classicData = Table(kCounts);
  DataSet methodData = Table(kCounts);
  const PcaComputation classic = ComputePca(classicData, PcaOptions{});
  PcaOptions options;
  options.Analysis = Method{};
  const PcaComputation method = ComputePca(methodData, options);
  const PcaResult& a = classic.Result;
  const PcaResult& b = method.Result;
  // Factor f is compared with factor f, which makes sense only if both models kept the same
  // variables.
  ASSERT_EQ(a.NumVars, b.NumVars);
  for (int f = 1; f <= a.NumVars; ++f) {
    // The classic rotations stop at a tolerance of 1e-6 of the diagonal.
    EXPECT_NEAR(a.Eigenvalues[f], b.Eigenvalues[f], 1e-5) << f;
    // The signs are compared too. An eigenvector is fixed only up to its sign, so both paths have
    // to choose it in the same way.
    for (int j = 1; j <= a.NumSamples; ++j)
      EXPECT_NEAR(a.Scores[f][j], b.Scores[f][j], 1e-3) << f << "," << j;
  }
}

TEST(MethodRun, ReportGainsAMethodSectionAndTheClassicOneDoesNot) {
  ScratchDir dir;
  DataSet data = Table(kCounts);
  data.DataPath = dir.File("counts.dat");
  CalculateRequest request;
  PcaComputation classic = RunCalculate(data, request);
  ASSERT_EQ(classic.Outcome, PcaOutcome::Converged);
  // No report path was given, so the report lies beside the data file as counts.out. It is read
  // now because the second run uses the same data path and replaces it.
  const std::string classicReport = ReadWholeFile(dir.File("counts.out"));
  EXPECT_EQ(classicReport.find("Method"), std::string::npos);
  EXPECT_NE(classicReport.find("Eigenvalues of correlation matrix"), std::string::npos);

  // A fresh table keeps the second run independent of what the first did to its data set.
  DataSet again = Table(kCounts);
  again.DataPath = dir.File("counts.dat");
  request.Pca.Analysis = Method{};
  request.Pca.Analysis->norm = Method::SampleNorm::Total;
  request.Pca.Analysis->scaling = Method::Scaling::Centre;
  ASSERT_EQ(RunCalculate(again, request).Outcome, PcaOutcome::Converged);
  const std::string report = ReadWholeFile(dir.File("counts.out"));
  // The search runs from the end, and the empty line before the title tells the section from the
  // word elsewhere. The tail then reaches to the end of the report.
  const std::size_t section = report.rfind("\r\n\r\nMethod\r\n");
  ASSERT_NE(section, std::string::npos);
  const std::string tail = report.substr(section);
  EXPECT_NE(tail.find("Normalisation\t"), std::string::npos);
  EXPECT_NE(tail.find("Scaling\t"), std::string::npos);
  EXPECT_NE(tail.find("Program version\t"), std::string::npos);
  EXPECT_NE(report.find("Eigenvalues of covariance matrix"), std::string::npos);
  // The section is the last one: nothing but its lines follow it.
  EXPECT_EQ(tail.find("Eigenvectors"), std::string::npos);
}

TEST(MethodRun, KeepsLowVarianceVariablesTheClassicLimitWouldDrop) {
  ScratchDir dir;
  DataSet classic = Table(kCounts);
  classic.DataPath = dir.File("c.dat");
  PcaComputation a = RunCalculate(classic, CalculateRequest{});
  EXPECT_EQ(a.Result.NumVars, 3);  // D's S.D. is below 0.01
  // Dropped holds groups of names: here one group with the single name D.
  ASSERT_EQ(a.Result.Dropped.size(), 1u);
  EXPECT_EQ(a.Result.Dropped[0].Names, std::vector<std::string>{"D"});

  DataSet method = Table(kCounts);
  method.DataPath = dir.File("m.dat");
  CalculateRequest request;
  request.Pca.Analysis = Method{};
  PcaComputation b = RunCalculate(method, request);
  EXPECT_EQ(b.Result.NumVars, 4);
  EXPECT_TRUE(b.Result.Dropped.empty());
  EXPECT_EQ(method.NumVars, 4) << "a method run leaves the data set as it was";
}

TEST(MethodRun, WideTablesDecomposeThroughTheirSamples) {
  // 4 samples, 9 variables: at most 3 factors carry variance after centring.
  std::vector<std::vector<double>> rows;
  // The sine splits into two products of a function of j and a function of v, and the last term is
  // a third. The table thus has three independent patterns, as many as four centred samples can
  // carry.
  for (int j = 0; j < 4; ++j) {
    std::vector<double> row;
    for (int v = 0; v < 9; ++v)
      row.push_back(std::sin(1.3 * j + 0.7 * v) + 0.1 * v * j);
    rows.push_back(row);
  }
  DataSet data = Table(rows);
  PcaOptions options;
  options.Analysis = Method{};
  const PcaResult r = ComputePca(data, options).Result;
  EXPECT_EQ(r.NumVars, 9);
  // The number of factors is min(4, 9) = 4, one more than the rank, so the fourth is a factor
  // without variance.
  EXPECT_EQ(r.NumFactors, 4);
  const Eigen::VectorXd svd = SvdEigenvalues(r);
  for (int f = 1; f <= 3; ++f)
    EXPECT_NEAR(r.Eigenvalues[f], svd(f - 1), 1e-12 * svd(0)) << f;
  EXPECT_EQ(r.Eigenvalues[4], 0.0);  // beyond the rank: exactly zero
  // Eigenvalues has an entry for each of the nine variables, and those past the last factor are
  // filled with zeros.
  for (int f = 5; f <= 9; ++f)
    EXPECT_EQ(r.Eigenvalues[f], 0.0);
}

TEST(MethodRun, PreprocessingErrorsLeaveTheDataSetAndTheReport) {
  ScratchDir dir;
  std::vector<std::vector<double>> rows = kCounts;
  rows[2] = {0, 0, 0, 0};  // a sample without counts cannot be normalised to its total
  DataSet data = Table(rows);
  data.DataPath = dir.File("z.dat");
  // The older report sits where this run would write, so its text shows whether the failed run
  // touched it.
  WriteWholeFile(dir.File("z.out"), "earlier report");
  CalculateRequest request;
  request.Pca.Analysis = Method{};
  request.Pca.Analysis->norm = Method::SampleNorm::Total;
  try {
    RunCalculate(data, request);
    ADD_FAILURE() << "a zero total was accepted";
  } catch (const PreprocessError& e) {
    // The zero row is rows[2], which Table names s3.ita because names count from 1.
    EXPECT_NE(std::string(e.what()).find("s3.ita"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadWholeFile(dir.File("z.out")), "earlier report");
  EXPECT_EQ(data.NumVars, 4);
  // This is variable A of the third sample, the one that failed.
  EXPECT_EQ(data.Values[1][3], 0.0);
}

TEST(MethodRun, ErrorsNameTheSampleAndItsLineInTheDataFile) {
  ScratchDir dir;
  // A tabbed file: its header, 13 descriptor fields per line, then the counts.
  std::string tabbed = "Filename\tIon\tSample\tComment";
  for (int c = 5; c <= 13; ++c)
    tabbed += "\tD" + std::to_string(c);
  tabbed += "\tA\tB\tC\n";
  const char* counts[] = {"5\t3\t1", "4\t2\t2", "0\t0\t0", "6\t1\t3"};
  for (int j = 0; j < 4; ++j) {
    tabbed += "s" + std::to_string(j + 1) + ".ita\t+\tS\tC";
    for (int c = 5; c <= 13; ++c)
      tabbed += "\t";
    tabbed += std::string("\t") + counts[j] + "\n";
  }
  // A plain file names no sample; the second one's values span two lines.
  const std::string plain = "T\n3\nA\nB\nC\n3\n5 3 1\n\n4\n-2 2\n6 1 3\n";
  struct Case {
    std::string file, text;
    Method::SampleNorm norm;
    Method::Transform transform;
    std::string message;
  };
  const Case cases[] = {
      {"t.dat", tabbed, Method::SampleNorm::Total, Method::Transform::None,
       "Normalisation by total ion count: sample \"s3.ita\" on line 4 has a total of 0"},
      {"p.txt", plain, Method::SampleNorm::None, Method::Transform::Sqrt,
       "Square-root transform: sample 2 on line 9, variable \"B\" is -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteWholeFile(dir.File(c.file), c.text);
    DataSet data;
    data.DataPath = dir.File(c.file);
    ReadDataFile(data, ReadOptions{'.', 0});
    CalculateRequest request;
    request.Pca.Analysis = Method{};
    request.Pca.Analysis->norm = c.norm;
    request.Pca.Analysis->transform = c.transform;
    try {
      RunCalculate(data, request);
      ADD_FAILURE() << "the data were accepted";
    } catch (const PreprocessError& e) {
      // rfind with position 0 can match only at the start, so the message must begin with this
      // text but may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace vantor
