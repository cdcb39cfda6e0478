#include "numeric/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/fpu.h"
#include "numeric/x87_sums.h"

namespace vantor {

namespace {

// Every quantity below is formed from long double operands: on x86-64 a plain
// double expression would run in SSE double precision, while the results are
// defined by 80-bit intermediates rounded to double once, when stored. A running
// sum is a double variable, so each addition is an extended addition rounded to
// double; that double rounding can differ from one correctly rounded double
// addition, which is why the sums are not written as `s += x` on doubles.
using Ext = long double;

// Adds an extended term to a double running sum and rounds the result to double.
inline double AddRounded(double sum, Ext term) {
  return static_cast<double>(sum + term);
}

// The sum over samples FirstSample..N of term(j), ascending. With `Stepwise`
// the fault flags are checked after every addition: the fast path checks only
// the finished element, and when that check finds a fault the element is summed
// again stepwise so that the first fault in the order of the additions is the
// one reported (a later inf - inf would otherwise hide an earlier overflow).
template <bool Stepwise, class Term>
double SampleSum(int N, Term term) {
  double s = 0.0;
  for (int j = FirstSample; j <= N; ++j) {
    s = AddRounded(s, term(j));
    if constexpr (Stepwise) CheckFpuFaults(s);
  }
  return s;
}

// Computes one output element with element(false), checks the flags and
// stores it; on a fault recomputes it with element(true), which raises the
// first fault of its own sequence. `out` is untouched when a fault is raised.
template <class Element>
void StoreElement(double& out, Element element) {
  double value = element(false);
  if (PendingFpuFaults(value) == 0) {  // the usual, cheap path
    out = value;
    return;
  }
  ClearFpuFaults();
  value = element(true);
  CheckFpuFaults(value);
  out = value;
}

// n = N - FirstSample + 1 converted to real for the divisions.
inline Ext SampleCount(int N) {
  return static_cast<Ext>(N - FirstSample + 1);
}

// The straightforward routines: each element computed and stored in turn. The
// faster routines below fall back on them whenever a floating-point fault shows,
// so that a failure stops at exactly the same element with exactly the same
// elements written before it.

void MeansInOrder(const TMatrix& X, int N, int Lb, int Ub, TVector& M) {
  ClearFpuFaults();
  const Ext n = SampleCount(N);
  for (int i = Lb; i <= Ub; ++i) {
    const TVector& x = X[i];
    auto term = [&](int j) { return static_cast<Ext>(x[j]); };
    StoreElement(M[i], [&](bool stepwise) {
      double s = stepwise ? SampleSum<true>(N, term) : SampleSum<false>(N, term);
      // n = 0 gives 0/0, the invalid operation that reports "no samples".
      return static_cast<double>(s / n);
    });
  }
}

void StdDevsInOrder(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TVector& S) {
  ClearFpuFaults();
  const Ext n = SampleCount(N);
  for (int i = Lb; i <= Ub; ++i) {
    const TVector& x = X[i];
    const Ext mean = M[i];  // read from M, never recomputed
    auto term = [&](int j) {
      Ext d = x[j] - mean;
      return d * d;
    };
    StoreElement(S[i], [&](bool stepwise) {
      double s = stepwise ? SampleSum<true>(N, term) : SampleSum<false>(N, term);
      return static_cast<double>(std::sqrt(s / n));  // quotient and root in extended, one rounding
    });
  }
}

void CovarianceInOrder(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TMatrix& C) {
  ClearFpuFaults();
  const Ext n = SampleCount(N);
  // The upper triangle with the diagonal first ...
  for (int i = Lb; i <= Ub; ++i) {
    const TVector& xi = X[i];
    const Ext mi = M[i];
    for (int j = i; j <= Ub; ++j) {
      const TVector& xj = X[j];
      const Ext mj = M[j];
      auto term = [&](int k) { return (xi[k] - mi) * (xj[k] - mj); };
      StoreElement(C[i][j], [&](bool stepwise) {
        double s = stepwise ? SampleSum<true>(N, term) : SampleSum<false>(N, term);
        return static_cast<double>(s / n);
      });
    }
  }
  // ... then the lower triangle as a copy: each element would come out the same
  // computed again, so the copy saves half the work and makes the symmetry plain.
  for (int i = Lb + 1; i <= Ub; ++i) {
    for (int j = Lb; j <= i - 1; ++j)
      C[i][j] = C[j][i];
  }
}

void ScaleInOrder(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, const TVector& D,
                  TMatrix& Z) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    const Ext m = M[i];
    const Ext d = D[i];
    for (int j = FirstSample; j <= N; ++j)
      StoreChecked(Z[i][j], (X[i][j] - m) / d);
  }
}

void ProjectInOrder(const TMatrix& A, int N, int Lb, int Ub, const TMatrix& B, TMatrix& P) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    const TVector& b = B[i];
    for (int j = FirstSample; j <= N; ++j) {
      // The running sum belongs in P[i][j] itself. It is kept in a register and
      // stored once; only when the finished sum shows a fault is it summed again
      // through P[i][j] with a check per addition, which leaves P[i][j] holding
      // the partial sum before the failing addition, as a sum kept in the
      // element would.
      double p = 0.0;
      for (int k = Lb; k <= Ub; ++k)
        p = AddRounded(p, static_cast<Ext>(b[k]) * A[k][j]);
      if (PendingFpuFaults(p) == 0) {
        P[i][j] = p;
        continue;
      }
      ClearFpuFaults();
      P[i][j] = 0.0;
      for (int k = Lb; k <= Ub; ++k)
        StoreChecked(P[i][j], P[i][j] + static_cast<Ext>(b[k]) * A[k][j]);
    }
  }
}

}  // namespace

void CorrelationMatrix(const TMatrix& C, int Lb, int Ub, TMatrix& R) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    R[i][i] = 1.0;  // exactly, whatever the variance: no division on the diagonal
    const Ext cii = C[i][i];
    for (int j = i + 1; j <= Ub; ++j) {
      // Product, root and quotient in extended, rounded to double once. A zero
      // variance gives x/0 (division by zero) or 0/0 (invalid operation).
      StoreChecked(R[i][j], C[i][j] / std::sqrt(cii * C[j][j]));
      R[j][i] = R[i][j];
    }
  }
}

namespace {

// Each thread a routine uses gets at least this many multiply-adds: starting a
// thread costs more than it saves on less, so small data sets stay on the calling
// thread.
constexpr long kTermsPerThread = 1L << 19;

// The threads worth starting for `terms` multiply-adds over `units` output units
// (rows, factors) that can go to different threads.
int ThreadsFor(long terms, int units, const Parallelism& parallelism) {
  const long byWork = terms / kTermsPerThread;
  return static_cast<int>(std::clamp<long>(std::min<long>(byWork, units), 1, parallelism.threads));
}

// The fault flags raised so far on this thread, after the stores of `out`.
inline int PendingAfter(const double* out, std::size_t count) {
  asm volatile("" : : "r"(out), "r"(count) : "memory");
  return std::fetestexcept(kFpuFaultFlags);
}

// Keeps running sums in memory across a step: each rounding to double is a
// store from the extended register anyway, and the next addition can take the
// sum straight from there instead of a detour through an SSE register.
template <int W>
inline void InMemory(double (&s)[W]) {
  asm volatile("" : "+m"(s));
}

// W running sums side by side, one per variable i .. i + W - 1, each over the
// samples in ascending order exactly as SampleSum forms it. term(q, j) is the
// term of variable i + q at sample j.
template <int W, class Term>
void SampleSums(int N, Term term, double (&s)[W]) {
  for (int q = 0; q < W; ++q)
    s[q] = 0.0;
  for (int j = FirstSample; j <= N; ++j) {
    for (int q = 0; q < W; ++q)
      s[q] = AddRounded(s[q], term(q, j));
    InMemory(s);
  }
}

}  // namespace

// Four variables at a time, each with its own running sum. When the flags show a
// fault after a group, the group is done again one element at a time, which
// stores the elements before the failing one and raises its first fault.
void VariableMeans(const TMatrix& X, int N, int Lb, int Ub, TVector& M) {
  ClearFpuFaults();
  const Ext n = SampleCount(N);
  int i = Lb;
  for (; i + 3 <= Ub; i += 4) {
    const double* x[4] = {X[i].data(), X[i + 1].data(), X[i + 2].data(), X[i + 3].data()};
    double s[4];
    SampleSums<4>(
        N, [&](int q, int j) { return static_cast<Ext>(x[q][j]); }, s);
    double v[4];
    for (int q = 0; q < 4; ++q)
      v[q] = static_cast<double>(s[q] / n);
    if (PendingAfter(v, 4) == 0) {
      std::memcpy(&M[i], v, sizeof v);
      continue;
    }
    MeansInOrder(X, N, i, i + 3, M);
  }
  if (i <= Ub) MeansInOrder(X, N, i, Ub, M);
}

void VariableStdDevs(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TVector& S) {
  ClearFpuFaults();
  const Ext n = SampleCount(N);
  int i = Lb;
  for (; i + 3 <= Ub; i += 4) {
    const double* x[4] = {X[i].data(), X[i + 1].data(), X[i + 2].data(), X[i + 3].data()};
    const double m[4] = {M[i], M[i + 1], M[i + 2], M[i + 3]};
    double s[4];
    SampleSums<4>(
        N,
        [&](int q, int j) {
          Ext d = static_cast<Ext>(x[q][j]) - m[q];
          return d * d;
        },
        s);
    double v[4];
    for (int q = 0; q < 4; ++q)
      v[q] = static_cast<double>(std::sqrt(s[q] / n));
    if (PendingAfter(v, 4) == 0) {
      std::memcpy(&S[i], v, sizeof v);
      continue;
    }
    StdDevsInOrder(X, N, i, i + 3, M, S);
  }
  if (i <= Ub) StdDevsInOrder(X, N, i, Ub, M, S);
}

namespace {

// Row i of the covariance's upper triangle, C[i][i..Ub], into out[0..Ub-i]:
// eight elements at a time, then four, then one, each its own running sum over
// the samples in ascending order with the same extended differences and product.
void CovarianceRow(const TMatrix& X, int N, int i, int Ub, const TVector& M, Ext n, double* out) {
  const double* xi = X[i].data();
  const double mi = M[i];
  int j = i;
  for (; j + 7 <= Ub; j += 8) {
    const double* x[8];
    double m[9];
    for (int q = 0; q < 8; ++q) {
      x[q] = X[j + q].data();
      m[q] = M[j + q];
    }
    m[8] = mi;
    double s[8] = {};
    for (int k = FirstSample; k <= N; ++k)
      AddCentredProducts8(s, x, xi, m, k);
    for (int q = 0; q < 8; ++q)
      out[j - i + q] = static_cast<double>(s[q] / n);
  }
  for (; j + 3 <= Ub; j += 4) {
    const double* x[4] = {X[j].data(), X[j + 1].data(), X[j + 2].data(), X[j + 3].data()};
    const double m[4] = {M[j], M[j + 1], M[j + 2], M[j + 3]};
    double s[4];
    SampleSums<4>(
        N,
        [&](int q, int k) {
          return (static_cast<Ext>(xi[k]) - mi) * (static_cast<Ext>(x[q][k]) - m[q]);
        },
        s);
    for (int q = 0; q < 4; ++q)
      out[j - i + q] = static_cast<double>(s[q] / n);
  }
  for (; j <= Ub; ++j) {
    const double* xj = X[j].data();
    const double mj = M[j];
    double s[1];
    SampleSums<1>(
        N,
        [&](int, int k) { return (static_cast<Ext>(xi[k]) - mi) * (static_cast<Ext>(xj[k]) - mj); },
        s);
    out[j - i] = static_cast<double>(s[0] / n);
  }
}

}  // namespace

// The upper triangle goes into a scratch triangle, rows split between the threads
// by their number of elements; it reaches C only when no thread saw a fault.
// Otherwise C is still untouched and the in-order routine does the whole matrix,
// stopping where it must.
void CovarianceMatrix(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TMatrix& C,
                      const Parallelism& parallelism) {
  ClearFpuFaults();
  if (Ub < Lb) return;
  const Ext n = SampleCount(N);
  const int count = Ub - Lb + 1;
  // Row i starts at offset[i - Lb] in the packed triangle.
  std::vector<std::size_t> offset(count + 1);
  for (int r = 0; r < count; ++r)
    offset[r + 1] = offset[r] + static_cast<std::size_t>(count - r);
  std::vector<double> triangle(offset[count]);
  auto rows = [&](int first, int last) {
    for (int i = first; i <= last; ++i)
      CovarianceRow(X, N, i, Ub, M, n, triangle.data() + offset[i - Lb]);
    return PendingAfter(triangle.data(), triangle.size());
  };
  const long terms = static_cast<long>(offset[count]) * (N - FirstSample + 1);
  const int pieces = count < 8 ? 1 : ThreadsFor(terms, count, parallelism);
  // The first rows are the longest: piece p starts at the first row whose
  // elements begin at p / pieces of the triangle or later.
  std::vector<int> start(static_cast<std::size_t>(pieces) + 1, Ub + 1);
  for (int p = 0, r = 0; p < pieces; ++p) {
    const std::size_t from = offset[count] / static_cast<std::size_t>(pieces) * p;
    while (offset[r] < from)
      ++r;
    start[p] = Lb + r;
  }
  std::vector<int> pieceFaults(static_cast<std::size_t>(pieces), 0);
  ParallelFor(pieces, parallelism, [&](int p) {
    if (start[p] < start[p + 1]) pieceFaults[p] = rows(start[p], start[p + 1] - 1);
  });
  int faults = 0;
  for (int f : pieceFaults)
    faults |= f;
  if (faults != 0) {
    CovarianceInOrder(X, N, Lb, Ub, M, C);
    return;
  }
  for (int i = Lb; i <= Ub; ++i)
    std::memcpy(&C[i][i], triangle.data() + offset[i - Lb],
                static_cast<std::size_t>(Ub - i + 1) * sizeof(double));
  for (int i = Lb + 1; i <= Ub; ++i) {
    for (int j = Lb; j <= i - 1; ++j)
      C[i][j] = C[j][i];
  }
}

// A row at a time into a buffer, checked once per row; a row with a fault is
// done again element by element.
void ScaleData(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, const TVector& D,
               TMatrix& Z) {
  ClearFpuFaults();
  if (N < FirstSample) return;
  std::vector<double> row(static_cast<std::size_t>(N - FirstSample + 1));
  for (int i = Lb; i <= Ub; ++i) {
    const Ext m = M[i];
    const Ext d = D[i];
    const double* x = X[i].data();
    for (int j = FirstSample; j <= N; ++j)
      row[j - FirstSample] = static_cast<double>((x[j] - m) / d);
    if (PendingAfter(row.data(), row.size()) == 0) {
      std::memcpy(&Z[i][FirstSample], row.data(), row.size() * sizeof(double));
      continue;
    }
    ScaleInOrder(X, N, i, Ub, M, D, Z);  // raises at the failing element
    return;
  }
}

namespace {

// Scores of factors first..last for W consecutive samples from j: W running
// sums side by side per factor, each over k ascending with the same extended
// product. Scratch rows are [i - Lb][j - FirstSample] with `stride` samples.
template <int W>
void ProjectBlock(const TMatrix& A, int Lb, int Ub, const TMatrix& B, int first, int last, int j,
                  double* scratch, std::size_t stride) {
  for (int i = first; i <= last; ++i) {
    const double* b = B[i].data();
    double s[W];
    for (int q = 0; q < W; ++q)
      s[q] = 0.0;
    for (int k = Lb; k <= Ub; ++k) {
      const double* a = A[k].data() + j;
      if constexpr (W % 8 == 0) {
        for (int q = 0; q < W; q += 8)
          AddProducts8(s + q, &b[k], a + q);
      } else {
        const Ext bk = b[k];
        for (int q = 0; q < W; ++q)
          s[q] = AddRounded(s[q], bk * a[q]);
      }
    }
    double* out = scratch + static_cast<std::size_t>(i - Lb) * stride + (j - FirstSample);
    for (int q = 0; q < W; ++q)
      out[q] = s[q];
  }
}

}  // namespace

// Every score is computed into a scratch matrix, by blocks of 32 samples: 32
// running sums side by side keep the processor busy while each rounded addition
// waits for the one before it in its own sum, and all factors pass over a block
// while its data are still in cache. Factors are split between the threads. The
// scores reach P only when no thread saw a fault; otherwise the in-order routine
// does them all.
void ProjectData(const TMatrix& A, int N, int Lb, int Ub, const TMatrix& B, TMatrix& P,
                 const Parallelism& parallelism) {
  ClearFpuFaults();
  if (Ub < Lb || N < FirstSample) return;
  const int count = Ub - Lb + 1;
  const std::size_t stride = static_cast<std::size_t>(N - FirstSample + 1);
  std::vector<double> scratch(static_cast<std::size_t>(count) * stride);
  constexpr int kBlock = 32;
  auto factors = [&](int first, int last) {
    int j = FirstSample;
    for (; j + kBlock - 1 <= N; j += kBlock)
      ProjectBlock<kBlock>(A, Lb, Ub, B, first, last, j, scratch.data(), stride);
    for (; j + 7 <= N; j += 8)
      ProjectBlock<8>(A, Lb, Ub, B, first, last, j, scratch.data(), stride);
    for (; j <= N; ++j)
      ProjectBlock<1>(A, Lb, Ub, B, first, last, j, scratch.data(), stride);
    return PendingAfter(scratch.data(), scratch.size());
  };
  const long terms = static_cast<long>(count) * count * static_cast<long>(stride);
  const int pieces = ThreadsFor(terms, count, parallelism);
  std::vector<int> pieceFaults(static_cast<std::size_t>(pieces), 0);
  ParallelFor(pieces, parallelism, [&](int p) {
    const int first = Lb + static_cast<int>(static_cast<long>(count) * p / pieces);
    const int last = Lb + static_cast<int>(static_cast<long>(count) * (p + 1) / pieces) - 1;
    pieceFaults[p] = factors(first, last);
  });
  int faults = 0;
  for (int f : pieceFaults)
    faults |= f;
  if (faults != 0) {
    ProjectInOrder(A, N, Lb, Ub, B, P);
    return;
  }
  for (int i = Lb; i <= Ub; ++i)
    std::memcpy(&P[i][FirstSample], scratch.data() + static_cast<std::size_t>(i - Lb) * stride,
                stride * sizeof(double));
}

}  // namespace vantor
