// The split statistics at several thread counts against the straightforward
// routines: the same bits whether one, two or seven threads share the work, and
// on a fault in any thread's part the same error after the same partial writes.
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

constexpr int kThreadCounts[] = {1, 2, 7};

TMatrix Data(int rows, int cols, std::mt19937_64& rng) {
  std::lognormal_distribution<double> counts(3.0, 2.0);
  TMatrix m(rows + 1, TVector(cols + 1));
  for (int i = 0; i <= rows; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(rng() % 30) - 15);
    for (int j = 0; j <= cols; ++j)
      m[i][j] = (i % 3 == 0 ? -1.0 : 1.0) * std::round(counts(rng)) * scale;
  }
  return m;
}

::testing::AssertionResult SameBits(const TMatrix& a, const TMatrix& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(double)) != 0)
      return ::testing::AssertionFailure() << "row " << i << " differs";
  return ::testing::AssertionSuccess();
}

std::string Outcome(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
  return "";
}

// 161 variables x 700 samples: 9.1 million multiply-adds for the covariance and
// 18 million for the projection, enough for seven threads of either.
TEST(StatisticsThreads, TheSameBitsAtEveryThreadCount) {
  std::mt19937_64 rng(20270101);
  const int v = 161, n = 700;
  const TMatrix x = Data(v, n, rng);
  TVector m(v + 1), s(v + 1);
  reference::VariableMeans(x, n, 1, v, m);
  reference::VariableStdDevs(x, n, 1, v, m, s);
  TMatrix rc = Data(v, v, rng);
  const TMatrix unwritten = rc;
  reference::CovarianceMatrix(x, n, 2, v - 1, m, rc);  // a range inside the arrays
  TMatrix b = Data(v, v, rng);
  const TMatrix a = Data(v, n, rng);
  TMatrix rp = Data(v, n, rng);
  const TMatrix unwrittenP = rp;
  reference::ProjectData(a, n, 2, v - 1, b, rp);
  for (int threads : kThreadCounts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    TMatrix c = unwritten;
    CovarianceMatrix(x, n, 2, v - 1, m, c, Parallelism{threads});
    EXPECT_TRUE(SameBits(c, rc));
    TMatrix p = unwrittenP;
    ProjectData(a, n, 2, v - 1, b, p, Parallelism{threads});
    EXPECT_TRUE(SameBits(p, rp));
  }
}

// The failing variable or factor lies in the first, a middle or the last
// thread's part; the in-order fallback must stop where the reference stops.
TEST(StatisticsThreads, AFaultInAnyThreadsPartStopsAtTheSameElement) {
  std::mt19937_64 rng(11);
  const int v = 161, n = 700;
  const double huge = std::numeric_limits<double>::max() / 4;
  const TMatrix x = Data(v, n, rng);
  TVector m(v + 1);
  reference::VariableMeans(x, n, 1, v, m);
  for (int bad : {3, 80, 150, v}) {
    SCOPED_TRACE(testing::Message() << "failing variable " << bad);
    TMatrix xb = x;
    xb[bad][1] = huge;
    xb[bad][n] = huge;
    TMatrix start = Data(v, v, rng), rc = start;
    const std::string expected = Outcome([&] { reference::CovarianceMatrix(xb, n, 1, v, m, rc); });
    ASSERT_NE(expected, "");

    TMatrix bb = Data(v, v, rng);
    for (int k = 1; k <= v; ++k)
      bb[bad][k] = huge;
    const TMatrix a = Data(v, n, rng);
    TMatrix startP = Data(v, n, rng), rp = startP;
    const std::string expectedP = Outcome([&] { reference::ProjectData(a, n, 1, v, bb, rp); });
    ASSERT_NE(expectedP, "");
    for (int threads : kThreadCounts) {
      SCOPED_TRACE(testing::Message() << threads << " threads");
      TMatrix c = start;
      EXPECT_EQ(Outcome([&] { CovarianceMatrix(xb, n, 1, v, m, c, Parallelism{threads}); }),
                expected);
      EXPECT_TRUE(SameBits(c, rc));
      TMatrix p = startP;
      EXPECT_EQ(Outcome([&] { ProjectData(a, n, 1, v, bb, p, Parallelism{threads}); }), expectedP);
      EXPECT_TRUE(SameBits(p, rp));
    }
  }
}

}  // namespace

}  // namespace vantor
