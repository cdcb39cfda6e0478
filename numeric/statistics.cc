#include "numeric/statistics.h"

#include <cmath>

#include "numeric/fpu.h"

int FirstSample = 1;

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

}  // namespace

void VariableMeans(const TMatrix& X, int N, int Lb, int Ub, TVector& M) {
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

void VariableStdDevs(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TVector& S) {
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

void CovarianceMatrix(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TMatrix& C) {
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
  // ... then the lower triangle as a copy, so that the matrix is symmetric bit
  // for bit (the products are not commutative once rounded in a different order).
  for (int i = Lb + 1; i <= Ub; ++i) {
    for (int j = Lb; j <= i - 1; ++j)
      C[i][j] = C[j][i];
  }
}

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

void ScaleData(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, const TVector& D,
               TMatrix& Z) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    const Ext m = M[i];
    const Ext d = D[i];
    for (int j = FirstSample; j <= N; ++j)
      StoreChecked(Z[i][j], (X[i][j] - m) / d);
  }
}

void ProjectData(const TMatrix& A, int N, int Lb, int Ub, const TMatrix& B, TMatrix& P) {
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
