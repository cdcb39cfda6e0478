// The statistics and Jacobi routines against the straightforward ones they
// replaced (reference_kernels.h): the same bits in every element written, the
// same elements left alone, and on a floating-point fault the same error after
// the same partial writes. Shapes cover one sample, one variable, odd sizes and
// sizes large enough for the routines to split the work between threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>

#include "numeric/errors.h"
#include "reference_kernels.h"

namespace vantor {

namespace {

// Elements that a routine must not write hold distinct values, so any stray
// write shows in the comparison.
TMatrix Noise(int rows, int cols, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1e3, 1e3);
  TMatrix m(rows + 1, TVector(cols + 1));
  for (TVector& row : m)
    for (double& x : row)
      x = u(rng);
  return m;
}

TVector Noise(int n, std::mt19937_64& rng) {
  return Noise(0, n, rng)[0];
}

// Ion-count-like data with some variables of very different scales and a few
// negative values, so that any change in the order of the additions shows.
TMatrix RandomData(int vars, int samples, std::mt19937_64& rng) {
  TMatrix x = Noise(vars, samples, rng);
  std::lognormal_distribution<double> counts(3.0, 2.0);
  std::normal_distribution<double> signedValues(0.0, 1.0);
  for (int i = 1; i <= vars; ++i) {
    double scale = std::ldexp(1.0, static_cast<int>(rng() % 40) - 20);
    for (int j = 1; j <= samples; ++j)
      x[i][j] = i % 5 == 0 ? signedValues(rng) * scale : std::round(counts(rng)) * scale;
  }
  return x;
}

bool SameBits(const TVector& a, const TVector& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

::testing::AssertionResult SameBits(const TMatrix& a, const TMatrix& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "row counts differ";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return ::testing::AssertionFailure() << "row " << i;
    for (std::size_t j = 0; j < a[i].size(); ++j)
      if (std::memcmp(&a[i][j], &b[i][j], sizeof(double)) != 0)
        return ::testing::AssertionFailure()
               << "element [" << i << "][" << j << "]: " << a[i][j] << " vs " << b[i][j];
  }
  return ::testing::AssertionSuccess();
}

// Runs a call and returns the error it raised ("" for none) as type and message.
std::string Outcome(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
  return "";
}

struct Shape {
  int vars, samples, lb, ub;
};

// Lb > 1 and Ub below the last row check that nothing outside the range is read
// or written; 300 x 1000 is the largest data set a tabbed file holds.
const Shape kShapes[] = {{1, 1, 1, 1},       {1, 7, 1, 1},       {5, 1, 1, 5},   {3, 2, 1, 3},
                         {7, 13, 2, 6},      {17, 33, 1, 17},    {40, 9, 1, 40}, {65, 130, 3, 63},
                         {131, 257, 1, 131}, {300, 1000, 1, 300}};

TEST(KernelsBitwise, StatisticsMatchTheStraightforwardRoutines) {
  std::mt19937_64 rng(20261215);
  for (const Shape& sh : kShapes) {
    SCOPED_TRACE(testing::Message() << sh.vars << " x " << sh.samples);
    // With one sample every standard deviation is 0, so the scaling and the
    // correlation fail; they must fail alike.
    const int n = sh.samples;
    TMatrix x = RandomData(sh.vars, sh.samples, rng);

    TVector m = Noise(sh.vars, rng), s = Noise(sh.vars, rng);
    TVector rm = m, rs = s;
    EXPECT_EQ(Outcome([&] { VariableMeans(x, n, sh.lb, sh.ub, m); }),
              Outcome([&] { reference::VariableMeans(x, n, sh.lb, sh.ub, rm); }));
    EXPECT_TRUE(SameBits(m, rm));
    EXPECT_EQ(Outcome([&] { VariableStdDevs(x, n, sh.lb, sh.ub, m, s); }),
              Outcome([&] { reference::VariableStdDevs(x, n, sh.lb, sh.ub, rm, rs); }));
    EXPECT_TRUE(SameBits(s, rs));

    TMatrix c = Noise(sh.vars, sh.vars, rng), rc = c;
    EXPECT_EQ(Outcome([&] { CovarianceMatrix(x, n, sh.lb, sh.ub, m, c); }),
              Outcome([&] { reference::CovarianceMatrix(x, n, sh.lb, sh.ub, rm, rc); }));
    EXPECT_TRUE(SameBits(c, rc));

    TMatrix r = Noise(sh.vars, sh.vars, rng), rr = r;
    EXPECT_EQ(Outcome([&] { CorrelationMatrix(c, sh.lb, sh.ub, r); }),
              Outcome([&] { reference::CorrelationMatrix(rc, sh.lb, sh.ub, rr); }));
    EXPECT_TRUE(SameBits(r, rr));

    TMatrix z = Noise(sh.vars, sh.samples, rng), rz = z;
    EXPECT_EQ(Outcome([&] { ScaleData(x, n, sh.lb, sh.ub, m, s, z); }),
              Outcome([&] { reference::ScaleData(x, n, sh.lb, sh.ub, rm, rs, rz); }));
    EXPECT_TRUE(SameBits(z, rz));

    TMatrix b = Noise(sh.vars, sh.vars, rng);
    for (int i = 1; i <= sh.vars; ++i)
      for (int k = 1; k <= sh.vars; ++k)
        b[i][k] /= 1e3;
    TMatrix p = Noise(sh.vars, sh.samples, rng), rp = p;
    EXPECT_EQ(Outcome([&] { ProjectData(z, n, sh.lb, sh.ub, b, p); }),
              Outcome([&] { reference::ProjectData(rz, n, sh.lb, sh.ub, b, rp); }));
    EXPECT_TRUE(SameBits(p, rp));
  }
}

// Values that make one element fail in the middle of a large output, with the
// error each routine must raise there.
TEST(KernelsBitwise, FaultsStopAtTheSameElementAsTheStraightforwardRoutines) {
  std::mt19937_64 rng(7);
  const double huge = std::numeric_limits<double>::max() / 4;
  for (const Shape& sh : {Shape{5, 4, 1, 5}, Shape{40, 30, 1, 40}, Shape{300, 400, 1, 300}}) {
    SCOPED_TRACE(testing::Message() << sh.vars << " x " << sh.samples);
    const int n = sh.samples, v = sh.vars;
    TMatrix x = RandomData(v, n, rng);
    TVector m(v + 1), s(v + 1);
    reference::VariableMeans(x, n, 1, v, m);
    reference::VariableStdDevs(x, n, 1, v, m, s);

    // Late variables failing, so the failure lies in the part a helper thread takes.
    for (int bad : {1, v / 2 + 1, v - 1 > 0 ? v - 1 : 1, v}) {
      SCOPED_TRACE(testing::Message() << "failing variable " << bad);
      TMatrix xb = x;
      xb[bad][1] = huge;
      xb[bad][n] = huge;  // a sum beyond the double range
      TVector mb = m;
      TVector om = Noise(v, rng), rom = om;
      EXPECT_EQ(Outcome([&] { VariableMeans(xb, n, 1, v, om); }),
                Outcome([&] { reference::VariableMeans(xb, n, 1, v, rom); }));
      EXPECT_TRUE(SameBits(om, rom));

      TVector os = Noise(v, rng), ros = os;
      EXPECT_EQ(Outcome([&] { VariableStdDevs(xb, n, 1, v, mb, os); }),
                Outcome([&] { reference::VariableStdDevs(xb, n, 1, v, mb, ros); }));
      EXPECT_TRUE(SameBits(os, ros));

      TMatrix oc = Noise(v, v, rng), roc = oc;
      const std::string covariance = Outcome([&] { CovarianceMatrix(xb, n, 1, v, mb, oc); });
      EXPECT_EQ(covariance, Outcome([&] { reference::CovarianceMatrix(xb, n, 1, v, mb, roc); }));
      EXPECT_NE(covariance, "");
      EXPECT_TRUE(SameBits(oc, roc));

      // A zero variance: x/0 or 0/0 at the first pair that divides by it.
      TMatrix c(v + 1, TVector(v + 1));
      reference::CovarianceMatrix(x, n, 1, v, m, c);
      c[bad][bad] = 0.0;
      if (bad % 2 == 0)
        for (int j = 1; j <= v; ++j)
          c[j][bad] = c[bad][j] = 0.0;
      TMatrix orr = Noise(v, v, rng), rorr = orr;
      EXPECT_EQ(Outcome([&] { CorrelationMatrix(c, 1, v, orr); }),
                Outcome([&] { reference::CorrelationMatrix(c, 1, v, rorr); }));
      EXPECT_TRUE(SameBits(orr, rorr));

      // A zero divisor.
      TVector d = s;
      d[bad] = 0.0;
      TMatrix oz = Noise(v, n, rng), roz = oz;
      EXPECT_EQ(Outcome([&] { ScaleData(x, n, 1, v, m, d, oz); }),
                Outcome([&] { reference::ScaleData(x, n, 1, v, m, d, roz); }));
      EXPECT_TRUE(SameBits(oz, roz));

      // Scores beyond the double range for one factor, in the middle of its samples.
      TMatrix b = Noise(v, v, rng);
      TMatrix a = RandomData(v, n, rng);
      for (int k = 1; k <= v; ++k)
        b[bad][k] = huge;
      for (int k = 1; k <= v; ++k)
        a[k][(n + 1) / 2] = std::fabs(a[k][(n + 1) / 2]) + 1.0;
      TMatrix op = Noise(v, n, rng), rop = op;
      const std::string projection = Outcome([&] { ProjectData(a, n, 1, v, b, op); });
      EXPECT_EQ(projection, Outcome([&] { reference::ProjectData(a, n, 1, v, b, rop); }));
      EXPECT_TRUE(SameBits(op, rop));
    }
  }
}

TEST(KernelsBitwise, NoSamplesFailAlike) {
  std::mt19937_64 rng(3);
  TMatrix x = RandomData(4, 3, rng);
  TVector m = Noise(4, rng), rm = m, s = Noise(4, rng), rs = s;
  TMatrix c = Noise(4, 4, rng), rc = c;
  // Read through a volatile: a sample count the compiler knows would let it fold
  // the reference's 0/0 at compile time, where no fault flag is raised.
  volatile int noSamples = FirstSample - 1;
  const int none = noSamples;
  EXPECT_EQ(Outcome([&] { VariableMeans(x, none, 1, 4, m); }),
            Outcome([&] { reference::VariableMeans(x, none, 1, 4, rm); }));
  EXPECT_EQ(Outcome([&] { VariableStdDevs(x, none, 1, 4, m, s); }),
            Outcome([&] { reference::VariableStdDevs(x, none, 1, 4, rm, rs); }));
  EXPECT_EQ(Outcome([&] { CovarianceMatrix(x, none, 1, 4, m, c); }),
            Outcome([&] { reference::CovarianceMatrix(x, none, 1, 4, rm, rc); }));
  EXPECT_TRUE(SameBits(m, rm));
  EXPECT_TRUE(SameBits(s, rs));
  EXPECT_TRUE(SameBits(c, rc));
}

// An infinite value gives an infinite mean and then inf - inf in the terms.
TEST(KernelsBitwise, InfiniteInputsFailAlike) {
  std::mt19937_64 rng(5);
  for (int v : {6, 120}) {
    TMatrix x = RandomData(v, 50, rng);
    x[v - 2][17] = std::numeric_limits<double>::infinity();
    x[v / 2][3] = std::numeric_limits<double>::quiet_NaN();
    TVector m(v + 1);
    reference::VariableMeans(x, 50, 1, v, m);
    TVector s = Noise(v, rng), rs = s;
    EXPECT_EQ(Outcome([&] { VariableStdDevs(x, 50, 1, v, m, s); }),
              Outcome([&] { reference::VariableStdDevs(x, 50, 1, v, m, rs); }));
    EXPECT_TRUE(SameBits(s, rs));
    TMatrix c = Noise(v, v, rng), rc = c;
    const std::string covariance = Outcome([&] { CovarianceMatrix(x, 50, 1, v, m, c); });
    EXPECT_EQ(covariance, Outcome([&] { reference::CovarianceMatrix(x, 50, 1, v, m, rc); }));
    EXPECT_NE(covariance, "");
    EXPECT_TRUE(SameBits(c, rc));
  }
}

struct JacobiRun {
  int result = 0;
  std::string error;
  TMatrix a, v;
  TVector lambda;
  JacobiCounters counters;
};

template <class Routine>
JacobiRun RunJacobi(Routine routine, const TMatrix& a, int lb, int ub, int maxIter,
                    std::mt19937_64 rng) {
  JacobiRun run;
  run.a = a;
  const int size = static_cast<int>(a.size()) - 1;
  run.v = Noise(size, size, rng);
  run.lambda = Noise(size, rng);
  run.error = Outcome([&] {
    run.result = routine(run.a, lb, ub, maxIter, 1e-6, run.v, run.lambda, &run.counters);
  });
  return run;
}

void ExpectSameJacobi(const TMatrix& a, int lb, int ub, int maxIter, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  JacobiRun fast = RunJacobi(JacobiEigen, a, lb, ub, maxIter, rng);
  JacobiRun slow = RunJacobi(reference::JacobiEigen, a, lb, ub, maxIter, rng);
  EXPECT_EQ(fast.result, slow.result);
  EXPECT_EQ(fast.error, slow.error);
  EXPECT_EQ(fast.counters.sweeps, slow.counters.sweeps);
  EXPECT_EQ(fast.counters.rotations, slow.counters.rotations);
  EXPECT_TRUE(SameBits(fast.a, slow.a));
  EXPECT_TRUE(SameBits(fast.v, slow.v));
  EXPECT_TRUE(SameBits(fast.lambda, slow.lambda));
}

TMatrix CorrelationOf(int vars, int samples, std::mt19937_64& rng) {
  TMatrix x = RandomData(vars, samples, rng);
  TVector m(vars + 1), s(vars + 1);
  TMatrix c(vars + 1, TVector(vars + 1)), r = Noise(vars, vars, rng);
  reference::VariableMeans(x, samples, 1, vars, m);
  reference::CovarianceMatrix(x, samples, 1, vars, m, c);
  reference::CorrelationMatrix(c, 1, vars, r);
  return r;
}

TEST(KernelsBitwise, JacobiMatchesTheStraightforwardRoutine) {
  std::mt19937_64 rng(11);
  const struct {
    int vars, samples, lb, ub, maxIter;
  } cases[] = {
      {1, 3, 1, 1, 100},        {2, 5, 1, 2, 100},     {3, 4, 1, 3, 100},    {9, 40, 2, 8, 100},
      {33, 20, 1, 33, 100},     {64, 200, 1, 64, 100}, {120, 60, 1, 120, 2},  // no convergence
      {300, 1000, 1, 300, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vars << " x " << c.samples << " max " << c.maxIter);
    ExpectSameJacobi(CorrelationOf(c.vars, c.samples, rng), c.lb, c.ub, c.maxIter, rng());
  }
  // Identity and a diagonal matrix: nothing rotates.
  TMatrix id = Noise(20, 20, rng);
  for (int i = 1; i <= 20; ++i)
    for (int j = 1; j <= 20; ++j)
      id[i][j] = i == j ? (i % 3) + 1.0 : 0.0;
  ExpectSameJacobi(id, 1, 20, 100, rng());
  ExpectSameJacobi(id, 1, 20, 0, rng());
}

TEST(KernelsBitwise, JacobiFaultsMatchTheStraightforwardRoutine) {
  std::mt19937_64 rng(13);
  const double huge = std::numeric_limits<double>::max() / 2;
  for (int size : {4, 50, 200}) {
    SCOPED_TRACE(size);
    // Huge off-diagonal entries overflow in the middle of a rotation.
    TMatrix a = CorrelationOf(size, 3 * size, rng);
    a[size / 2][size / 2 + 1] = a[size / 2 + 1][size / 2] = huge;
    a[size / 2][size / 2] = -huge;
    ExpectSameJacobi(a, 1, size, 100, rng());
    // An infinite diagonal: the threshold is infinite and nothing rotates.
    TMatrix b = CorrelationOf(size, 3 * size, rng);
    b[2][2] = std::numeric_limits<double>::infinity();
    ExpectSameJacobi(b, 1, size, 100, rng());
  }
}

TEST(KernelsBitwise, PrincipalFactorsMatchTheStraightforwardRoutine) {
  std::mt19937_64 rng(17);
  // 60 variables over 30 samples: a singular matrix with tiny negative eigenvalues.
  for (auto [vars, samples] : {std::pair{60, 30}, std::pair{150, 400}}) {
    TMatrix r = CorrelationOf(vars, samples, rng), rr = r;
    TVector l = Noise(vars, rng), rl = l;
    TMatrix v = Noise(vars, vars, rng), rv = v, f = Noise(vars, vars, rng), rf = f;
    EXPECT_EQ(PrincipalFactors(r, 1, vars, l, v, f),
              reference::PrincipalFactors(rr, 1, vars, rl, rv, rf));
    EXPECT_TRUE(SameBits(r, rr));
    EXPECT_TRUE(SameBits(l, rl));
    EXPECT_TRUE(SameBits(v, rv));
    EXPECT_TRUE(SameBits(f, rf));
  }
}

}  // namespace

}  // namespace vantor
