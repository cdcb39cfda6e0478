#include "numeric/blas_threads.h"

#include <cblas.h>
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cstdlib>

#include "numeric/eigen_precise.h"

namespace vantor {
namespace {

// Each test runs in a process of its own (ctest), so quieting the pool here
// leaves the other tests' OpenBLAS as it starts.
bool ThreadsChosenByEnvironment() {
  for (const char* name : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
  return false;
}

TEST(BlasThreads, QuietLeavesOneThreadAndLargeWorkGetsTheCoresBack) {
  if (ThreadsChosenByEnvironment()) GTEST_SKIP() << "the environment chose the thread count";
  QuietBlasThreads();
  EXPECT_EQ(openblas_get_num_threads(), 1);
  {
    const BlasThreadsFor small(kThreadedFlops / 2);
    EXPECT_EQ(openblas_get_num_threads(), 1);
  }
  {
    const BlasThreadsFor large(kThreadedFlops);
    EXPECT_EQ(openblas_get_num_threads(), openblas_get_num_procs());
  }
  EXPECT_EQ(openblas_get_num_threads(), 1);
}

// The pool stopped at start-up must come back whole: a product large enough to
// be split over threads, after QuietBlasThreads, agrees with Eigen's own kernels.
TEST(BlasThreads, ProductsAfterQuietingAreRight) {
  QuietBlasThreads();
  const int n = 600;
  const Eigen::MatrixXd a = Eigen::MatrixXd::Random(n, n), b = Eigen::MatrixXd::Random(n, n);
  Eigen::MatrixXd c(n, n);
  for (double flops : {1.0, kThreadedFlops}) {
    const BlasThreadsFor threads(flops);
    cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, a.data(), n, b.data(), n,
                0.0, c.data(), n);
    const Eigen::MatrixXd expected = a.lazyProduct(b);
    EXPECT_LE((c - expected).cwiseAbs().maxCoeff(), 1e-11 * n) << "flops " << flops;
  }
}

}  // namespace
}  // namespace vantor
