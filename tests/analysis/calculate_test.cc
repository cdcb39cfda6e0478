#include "analysis/run/classic_call_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/file_errors.h"
#include "numeric/errors.h"
#include "numeric/jacobi.h"
#include "tests/support/scratch_dir.h"

namespace vantor {

namespace {

// A table of s samples and n variables in the form the calculation takes:
// values[variable][sample], names by variable, the four descriptor lists by sample, all counted
// from 1 with entry 0 unused.
struct Input {
  int s = 0, n = 0;
  TMatrix values;
  TStrVector names, files, ions, samples, comments;
};

// n variables of s samples, some of them correlated, with descriptors.
Input MakeInput(int n, int s, unsigned seed) {
  Input in;
  in.n = n;
  in.s = s;
  SizeMatrix(in.values, n, s);
  SizeStrVector(in.names, n);
  for (TStrVector* d : {&in.files, &in.ions, &in.samples, &in.comments})
    SizeStrVector(*d, s);
  // A fixed seed repeats the table from run to run, but the standard leaves the distribution's
  // algorithm to the library, so tests should not rely on particular values.
  std::mt19937 rng(seed);
  std::lognormal_distribution<double> count(3.0, 1.0);
  for (int j = 1; j <= s; ++j) {
    // Shared by the sample's variables 3, 6, 9 and so on, which therefore rise and fall together;
    // the others get independent counts only. With n = 7 the correlated pair is 3 and 6.
    double base = count(rng);
    for (int v = 1; v <= n; ++v)
      in.values[v][j] = (v % 3 == 0 ? base * v : 0.0) + count(rng);
    in.files[j] = "f" + std::to_string(j);
    in.ions[j] = "+";
    in.samples[j] = "S" + std::to_string(j);
  }
  for (int v = 1; v <= n; ++v)
    in.names[v] = "m" + std::to_string(v);
  return in;
}

// Passes an Input on to CalculatePcaWith. `routine` replaces the eigenvalue step, and `result` may
// be null when only the outcome or the report matters.
PcaOutcome Analyse(const Input& in, const std::string& path, bool normalise, PcaResult* result,
                   PrincipalFactorsRoutine routine = PrincipalFactors) {
  return CalculatePcaWith(routine, in.s, in.values, in.n, normalise, in.names, path, in.files,
                          in.ions, in.samples, in.comments, result);
}

// Splits at CR LF. A last piece without its line end is marked, so it cannot match an expected
// line: "a\r\nb" gives "a" and "b<no CR LF>". A text that ends properly yields no extra empty
// line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(CalculatePca, InvariantsOfTheResult) {
  Input in = MakeInput(7, 40, 11);
  ScratchDir dir;
  PcaResult on, off;
  ASSERT_EQ(Analyse(in, dir.File("on.out"), true, &on), PcaOutcome::Converged);
  ASSERT_EQ(Analyse(in, dir.File("off.out"), false, &off), PcaOutcome::Converged);
  const int n = in.n, s = in.s;
  EXPECT_EQ(on.FactorNames, (TStrVector{"", "F1", "F2", "F3", "F4", "F5", "F6", "F7"}));

  double total = 0;
  for (int i = 1; i <= n; ++i) {
    total += on.Eigenvalues[i];
    if (i > 1) {
      EXPECT_GE(on.Eigenvalues[i - 1], on.Eigenvalues[i]);
    }
    // An eigenvector is fixed only up to its sign; the convention checked here is that its first
    // element is not negative.
    EXPECT_GE(on.Eigenvectors[i][1], 0.0);
    for (const PcaResult* r : {&on, &off}) {
      double sum = 0, squares = 0;
      for (int j = 1; j <= s; ++j) {
        sum += r->Scores[i][j];
        squares += r->Scores[i][j] * r->Scores[i][j];
      }
      // The scores are combinations of centred data, so they sum to zero over the samples with or
      // without normalisation. For s = 40 the tolerance is 4e-9.
      EXPECT_NEAR(sum, 0.0, 1e-10 * s) << "factor " << i;
      // Only with normalised data is a factor's mean square score its eigenvalue, because the
      // eigenvalues are those of the correlation matrix. The divisor is s, not s - 1.
      if (r == &on) {
        EXPECT_NEAR(squares / s, on.Eigenvalues[i], 1e-9) << "factor " << i;
      }
    }
    for (int k = 1; k <= n; ++k) {
      // The product is formed in extended precision and rounded once to double, since the
      // comparison is exact.
      double product =
          static_cast<double>(static_cast<long double>(on.Eigenvectors[i][k]) * on.StdDevs[k]);
      EXPECT_EQ(on.EigenvectorsSD[i][k], product);
      EXPECT_EQ(off.Eigenvectors[i][k], on.Eigenvectors[i][k]);
      EXPECT_EQ(off.EigenvectorsSD[i][k], on.EigenvectorsSD[i][k]);
    }
  }
  // The eigenvalues sum to the trace of the correlation matrix, which has n ones on its diagonal:
  // 7 here.
  EXPECT_NEAR(total, n, 1e-12 * n);
  EXPECT_EQ(off.Eigenvalues, on.Eigenvalues);
  // Centred only: the scaled data are the values less their means.
  for (int v = 1; v <= n; ++v)
    for (int j = 1; j <= s; ++j)
      EXPECT_EQ(off.ScaledData[v][j], in.values[v][j] - off.Means[v]);

  std::string report = ReadWholeFile(dir.File("on.out"));
  std::vector<std::string> lines = Lines(report);
  // Three tables of 3 + s lines, two of 3 + n, and Mean, SD and eigenvalues with 2 each: 21 + 120
  // + 14 = 155 lines for s = 40 and n = 7.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(21 + 3 * s + 2 * n));
  EXPECT_EQ(report.find('\n'), report.find("\r\n") + 1);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Input data");
  EXPECT_EQ(lines[2], "Filename\tIon\tSample\tComment\tm1\tm2\tm3\tm4\tm5\tm6\tm7\t");
  // The comment is empty, hence two tabs after S1; the first number then starts with a space.
  EXPECT_EQ(lines[3].substr(0, 10), "f1\t+\tS1\t\t ");
  // Section titles stand where the line count says.
  std::size_t at = 3 + s;
  // `at` is the index of the blank line before a section, 43 at this point, and each step moves it
  // on by the section's length. The last check requires that it ends exactly at the line count.
  for (const char* title : {"Mean", "SD"}) {
    EXPECT_EQ(lines[at], "");
    EXPECT_EQ(lines[at + 1].substr(0, lines[at + 1].find('\t')), title);
    at += 2;
  }
  EXPECT_EQ(lines[at + 1], "Scaled data");
  at += 3 + s;
  EXPECT_EQ(lines[at + 1], "Principal factors");
  EXPECT_EQ(lines[at + 2], "Filename\tIon\tSample\tComment\tF1\tF2\tF3\tF4\tF5\tF6\tF7\t");
  at += 3 + s;
  EXPECT_EQ(lines[at + 1].rfind("Eigenvalues of correlation matrix\t \t \t \t", 0), 0u);
  at += 2;
  EXPECT_EQ(lines[at + 1], "Eigenvectors in rows");
  EXPECT_EQ(lines[at + 2], "Factor\t \t \t \tm1\tm2\tm3\tm4\tm5\tm6\tm7\t");
  EXPECT_EQ(lines[at + 3].rfind("F1\t \t \t \t", 0), 0u);
  at += 3 + n;
  EXPECT_EQ(lines[at + 1], "Eigenvectors*SD");
  EXPECT_EQ(at + 3 + n, lines.size());
}

TEST(CalculatePca, OneVariable) {
  Input in = MakeInput(1, 5, 3);
  ScratchDir dir;
  PcaResult r;
  ASSERT_EQ(Analyse(in, dir.File("one.out"), true, &r), PcaOutcome::Converged);
  // The correlation matrix is the single number 1, so eigenvalue and eigenvector are exactly 1 and
  // the scores are the scaled data unchanged.
  EXPECT_EQ(r.Eigenvalues[1], 1.0);
  EXPECT_EQ(r.Eigenvectors[1][1], 1.0);
  EXPECT_EQ(r.EigenvectorsSD[1][1], r.StdDevs[1]);
  for (int j = 1; j <= 5; ++j)
    EXPECT_EQ(r.Scores[1][j], r.ScaledData[1][j]);
  EXPECT_EQ(Lines(ReadWholeFile(dir.File("one.out"))).size(), 21u + 15u + 2u);
}

TEST(CalculatePca, NothingLoadedWritesTheEmptyReport) {
  ScratchDir dir;
  std::string path = dir.File("empty.out");
  TMatrix none;
  TStrVector empty;
  // The containers are passed without ever being sized, so no entry may be touched, not even entry
  // 0. The report still has its 21 fixed lines.
  ASSERT_EQ(CalculatePca(0, none, 0, true, empty, path, empty, empty, empty, empty),
            PcaOutcome::Converged);
  EXPECT_EQ(ReadWholeFile(path),
            "\r\nInput data\r\nFilename\tIon\tSample\tComment\t\r\n"
            "\r\nMean\t \t \t \t\r\n"
            "\r\nSD\t \t \t \t\r\n"
            "\r\nScaled data\r\nFilename\tIon\tSample\tComment\t\r\n"
            "\r\nPrincipal factors\r\nFilename\tIon\tSample\tComment\t\r\n"
            "\r\nEigenvalues of correlation matrix\t \t \t \t\r\n"
            "\r\nEigenvectors in rows\r\nFactor\t \t \t \t\r\n"
            "\r\nEigenvectors*SD\r\nFactor\t \t \t \t\r\n");
}

TEST(CalculatePca, MoreVariablesThanSamplesStillWritesAReport) {
  Input in = MakeInput(30, 8, 5);
  ScratchDir dir;
  PcaResult r;
  ASSERT_EQ(Analyse(in, dir.File("wide.out"), true, &r), PcaOutcome::Converged);
  // Rank at most s - 1 = 7: the remaining eigenvalues are zero up to the
  // decomposition's tolerance, of either sign.
  for (int i = 8; i <= 30; ++i)
    EXPECT_NEAR(r.Eigenvalues[i], 0.0, 1e-5) << i;
  EXPECT_EQ(Lines(ReadWholeFile(dir.File("wide.out"))).size(), 21u + 24u + 60u);
}

// A real Jacobi decomposition that is stopped before its first sweep can finish.
int StoppedEarly(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V, TMatrix&) {
  // Takes the same parameters as PrincipalFactors so that it can be passed in its place; the last
  // matrix is not used.
  return JacobiEigen(R, Lb, Ub, 0, 1e-300, V, Lambda);
}

TEST(CalculatePca, NonConvergenceLeavesAnEarlierReportAlone) {
  Input in = MakeInput(6, 12, 9);
  ScratchDir dir;
  std::string path = dir.File("kept.out");
  WriteWholeFile(path, "an earlier report");
  PcaResult r;
  // A value no run would produce: if it is still there afterwards, the result was not filled in.
  r.NumVars = -7;
  EXPECT_EQ(Analyse(in, path, true, &r, StoppedEarly), PcaOutcome::NonConvergence);
  EXPECT_EQ(ReadWholeFile(path), "an earlier report");
  EXPECT_EQ(r.NumVars, -7);
  // Where no report existed before, none may be created, and a null result must be accepted on
  // this path too.
  EXPECT_EQ(Analyse(in, dir.File("absent.out"), true, nullptr, StoppedEarly),
            PcaOutcome::NonConvergence);
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.out")));
}

TEST(CalculatePca, FailuresBeforeTheReportLeaveTheOldFile) {
  ScratchDir dir;
  std::string path = dir.File("kept.out");
  WriteWholeFile(path, "old");
  // One constant variable left alone by the preparation: dividing by its SD of 0.
  Input in = MakeInput(1, 4, 1);
  for (int j = 1; j <= 4; ++j)
    in.values[1][j] = 2.0;
  // Each value equals the mean, so scaling computes 0 / 0, an invalid operation rather than a
  // division by zero.
  EXPECT_THROW(Analyse(in, path, true, nullptr), EInvalidOp);
  EXPECT_EQ(ReadWholeFile(path), "old");
  // Unnormalised, the same data go through (correlation 1 by definition).
  EXPECT_EQ(Analyse(in, path, false, nullptr), PcaOutcome::Converged);
}

TEST(CalculatePca, WriteFailureIsAnInOutError) {
  Input in = MakeInput(3, 4, 2);
  ScratchDir dir;
  try {
    // The folder does not exist, so the calculation succeeds and the failure comes from opening
    // the report. ADD_FAILURE catches the case that nothing is thrown.
    Analyse(in, dir.File("no/such/folder.out"), true, nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 3);
    EXPECT_STREQ(e.what(), "Invalid filename");
  }
}

}  // namespace

}  // namespace vantor
