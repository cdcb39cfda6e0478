// Time of the eigen-decomposition of a 300 x 300 correlation matrix of ion counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "numeric/jacobi.h"
#include "numeric/statistics.h"

namespace vantor {

namespace {

constexpr int kVars = 300;
constexpr int kSamples = 1000;

// Ion counts driven by a few latent factors with log-normal noise, and their
// correlation matrix.
const TMatrix& Correlation300() {
  static const TMatrix r = [] {
    std::mt19937_64 rng(20240601);
    std::normal_distribution<double> normal;
    constexpr int kFactors = 5;
    TMatrix f(kFactors, TVector(kSamples + 1));
    for (auto& row : f) {
      for (double& x : row)
        x = normal(rng);
    }
    TMatrix x(kVars + 1, TVector(kSamples + 1, 0.0));
    for (int i = 1; i <= kVars; ++i) {
      double w[kFactors];
      for (double& wk : w)
        wk = normal(rng);
      const double level = 50 * std::exp(normal(rng));  // never all-equal counts
      for (int j = 1; j <= kSamples; ++j) {
        double v = 0;
        for (int k = 0; k < kFactors; ++k)
          v += w[k] * f[k][j];
        x[i][j] = std::round(level * std::exp(0.4 * v + 0.3 * normal(rng)));
      }
    }
    TVector m(kVars + 1);
    TMatrix c(kVars + 1, TVector(kVars + 1)), r(kVars + 1, TVector(kVars + 1));
    VariableMeans(x, kSamples, 1, kVars, m);
    CovarianceMatrix(x, kSamples, 1, kVars, m, c);
    CorrelationMatrix(c, 1, kVars, r);
    return r;
  }();
  return r;
}

// The matrix is overwritten by each run; its copy is made with the timer paused.
void BM_JacobiEigen(benchmark::State& state) {
  const double tol = state.range(0) == 6 ? 1e-6 : 1e-10;
  TMatrix v, a;
  TVector lambda;
  SizeMatrix(v, kVars, kVars);
  SizeVector(lambda, kVars);
  JacobiCounters counters;
  for (auto _ : state) {
    state.PauseTiming();
    a = Correlation300();
    state.ResumeTiming();
    int result = JacobiEigen(a, 1, kVars, 100, tol, v, lambda, &counters);
    benchmark::DoNotOptimize(result);
  }
  state.counters["sweeps"] = static_cast<double>(counters.sweeps);
  state.counters["rotations"] = static_cast<double>(counters.rotations);
}
BENCHMARK(BM_JacobiEigen)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_PrincipalFactors(benchmark::State& state) {
  TMatrix v, f, a;
  TVector lambda;
  SizeMatrix(v, kVars, kVars);
  SizeMatrix(f, kVars, kVars);
  SizeVector(lambda, kVars);
  for (auto _ : state) {
    state.PauseTiming();
    a = Correlation300();
    state.ResumeTiming();
    int result = PrincipalFactors(a, 1, kVars, lambda, v, f);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_PrincipalFactors)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace vantor
