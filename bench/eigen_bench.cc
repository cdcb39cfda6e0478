// Time of the precise decomposition of 300 variables: the covariance of the
// scaled data, Eigen's self-adjoint solver on it, the whole PreciseCovarianceEigen,
// and dsyevd and dsyevr from LAPACKE on OpenBLAS for comparison.
// OPENBLAS_NUM_THREADS decides OpenBLAS's threads; set it to 1 to compare with
// Eigen, which runs on one thread here.
#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>
#include <cmath>
#include <random>
#include <vector>

#include "numeric/eigen_precise.h"

#if defined(VANTOR_BENCH_LAPACKE)
#include <lapacke.h>
#define VANTOR_HAVE_LAPACKE 1
#endif

namespace {

constexpr int kVars = 300;
constexpr int kSamples = 1000;

// Ion counts driven by a few latent factors with log-normal noise, centred and
// divided by their S.D., as the unit scaling leaves them.
const Eigen::MatrixXd& Scaled300() {
  static const Eigen::MatrixXd z = [] {
    std::mt19937_64 rng(20240601);
    std::normal_distribution<double> normal;
    constexpr int kFactors = 5;
    Eigen::MatrixXd f(kSamples, kFactors);
    for (Eigen::Index i = 0; i < f.size(); ++i)
      f.data()[i] = normal(rng);
    Eigen::MatrixXd x(kSamples, kVars);
    for (int j = 0; j < kVars; ++j) {
      Eigen::VectorXd w(kFactors);
      for (int k = 0; k < kFactors; ++k)
        w(k) = normal(rng);
      const double level = 50 * std::exp(normal(rng));
      for (int i = 0; i < kSamples; ++i)
        x(i, j) = std::round(level * std::exp(0.4 * f.row(i).dot(w) + 0.3 * normal(rng)));
    }
    const Eigen::RowVectorXd mean = x.colwise().mean();
    x.rowwise() -= mean;
    const Eigen::RowVectorXd sd = (x.colwise().squaredNorm() / kSamples).cwiseSqrt();
    return Eigen::MatrixXd(x.array().rowwise() / sd.array());
  }();
  return z;
}

void BM_Covariance(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(vantor::CovarianceOf(Scaled300()));
}
BENCHMARK(BM_Covariance)->Unit(benchmark::kMillisecond);

void BM_EigenSelfAdjoint(benchmark::State& state) {
  const Eigen::MatrixXd c = vantor::CovarianceOf(Scaled300());
  for (auto _ : state) {
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(c);
    benchmark::DoNotOptimize(solver.eigenvectors().data());
  }
}
BENCHMARK(BM_EigenSelfAdjoint)->Unit(benchmark::kMillisecond);

void BM_PreciseCovarianceEigen(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(vantor::PreciseCovarianceEigen(Scaled300()).values.data());
}
BENCHMARK(BM_PreciseCovarianceEigen)->Unit(benchmark::kMillisecond);

// 300 variables measured on 200 samples: the Gram route.
void BM_PreciseWide(benchmark::State& state) {
  const Eigen::MatrixXd z = Scaled300().topRows(200);
  for (auto _ : state)
    benchmark::DoNotOptimize(vantor::PreciseCovarianceEigen(z).values.data());
}
BENCHMARK(BM_PreciseWide)->Unit(benchmark::kMillisecond);

#ifdef VANTOR_HAVE_LAPACKE
void Lapacke(benchmark::State& state, bool relativelyRobust) {
  const Eigen::MatrixXd c = vantor::CovarianceOf(Scaled300());
  std::vector<double> w(kVars), z(kVars * kVars);
  std::vector<lapack_int> support(2 * kVars);
  for (auto _ : state) {
    Eigen::MatrixXd a = c;
    lapack_int info = 0, found = 0;
    if (relativelyRobust)
      info = LAPACKE_dsyevr(LAPACK_COL_MAJOR, 'V', 'A', 'L', kVars, a.data(), kVars, 0, 0, 0, 0, 0,
                            &found, w.data(), z.data(), kVars, support.data());
    else
      info = LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'L', kVars, a.data(), kVars, w.data());
    if (info != 0) state.SkipWithError("LAPACKE failed");
    benchmark::DoNotOptimize(a.data());
  }
}
void BM_LapackeDsyevd(benchmark::State& state) {
  Lapacke(state, false);
}
void BM_LapackeDsyevr(benchmark::State& state) {
  Lapacke(state, true);
}
BENCHMARK(BM_LapackeDsyevd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LapackeDsyevr)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

namespace {
// The scores of all 300 factors, Z V, with Eigen's own product (for comparison with
// the dgemm inside PreciseCovarianceEigen).
void BM_Scores(benchmark::State& state) {
  const Eigen::MatrixXd v = Eigen::MatrixXd::Identity(kVars, kVars) * 0.5;
  Eigen::MatrixXd t(kSamples, kVars);
  for (auto _ : state) {
    t.noalias() = Scaled300() * v;
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_Scores)->Unit(benchmark::kMillisecond);
}  // namespace
