// The straightforward statistics and Jacobi routines as they stood before they
// were made faster, kept verbatim (only made inline and put in a namespace) so
// that the tests can demand the very same bits, faults and partial writes from
// the optimised ones. Test-only; never linked into the program.
#pragma once

#include <cmath>

#include "numeric/fpu.h"
#include "numeric/helpers.h"
#include "numeric/jacobi.h"
#include "numeric/matrices.h"
#include "numeric/statistics.h"

namespace vantor {

namespace reference {

namespace detail_stats {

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
inline double SampleSum(int N, Term term) {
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
inline void StoreElement(double& out, Element element) {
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

}  // namespace detail_stats
using namespace detail_stats;

inline void VariableMeans(const TMatrix& X, int N, int Lb, int Ub, TVector& M) {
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

inline void VariableStdDevs(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, TVector& S) {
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

inline void CovarianceMatrix(const TMatrix& X, int N, int Lb, int Ub, const TVector& M,
                             TMatrix& C) {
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

inline void CorrelationMatrix(const TMatrix& C, int Lb, int Ub, TMatrix& R) {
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

inline void ScaleData(const TMatrix& X, int N, int Lb, int Ub, const TVector& M, const TVector& D,
                      TMatrix& Z) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    const Ext m = M[i];
    const Ext d = D[i];
    for (int j = FirstSample; j <= N; ++j)
      StoreChecked(Z[i][j], (X[i][j] - m) / d);
  }
}

inline void ProjectData(const TMatrix& A, int N, int Lb, int Ub, const TMatrix& B, TMatrix& P) {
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

namespace detail_jacobi {

// Comparisons use the quiet forms (std::isgreater and the like): a NaN compared
// must not leave an invalid-operation flag that a later check would report.

// All arithmetic below uses long double operands (80-bit intermediates); every
// quantity the method names (d, theta, t, c, s, c2, s2, cs, akk, all, akl, x, y)
// is rounded to double when it is formed, as a stored real would be.
using Ext = long double;

// Below this |d| the two diagonal entries count as equal and the rotation is
// the 45-degree one. The constant is just below 2^-52 in extended precision, so
// d = 2^-52 exactly still takes the general branch.
constexpr Ext kEqualDiagonal = 2.220446049250313e-16L;

// A floating-point fault always leaves a non-finite rounded result in the
// expressions of a rotation (an overflow gives inf, an invalid operation NaN,
// a division by zero inf, and none of them is followed by an operation that
// maps inf or NaN back to a finite number). Testing finiteness is a few
// instructions; only a non-finite value, which may also come from inf or NaN
// already in the input, costs a look at the status flags.
inline void CheckIfNotFinite(double value) {
  if (!std::isfinite(value)) CheckFpuFaults(value);
}

// Rotates the pair (k, l) of A and rows k and l of V. All new values come from
// the values before the rotation; A[k][l] is known to be above the threshold.
inline void Rotate(TMatrix& A, int Lb, int Ub, int k, int l, TMatrix& V) {
  const double akk0 = A[k][k];
  const double all0 = A[l][l];
  const double akl0 = A[k][l];

  const double d = static_cast<double>(static_cast<Ext>(akk0) - all0);
  CheckIfNotFinite(d);
  double c, s;
  if (std::fabs(static_cast<Ext>(d)) < kEqualDiagonal) {
    // Equal diagonal entries: theta would be 0 and the angle is 45 degrees.
    c = static_cast<double>(std::sqrt(0.5L));
    s = SignOf(akl0) * c;
  } else {
    // Each value is checked as soon as it is formed, so that a fault is
    // reported as the first one (theta = x/0 would go on to inf - inf in t).
    const double theta = static_cast<double>(static_cast<Ext>(d) / (2.0L * akl0));
    CheckIfNotFinite(theta);
    // The root of smaller magnitude of t^2 + 2 theta t - 1 = 0, so that the
    // rotation angle stays within 45 degrees.
    const double t = static_cast<double>(
        SignOf(theta) * std::sqrt(static_cast<Ext>(theta) * theta + 1.0L) - theta);
    CheckIfNotFinite(t);
    c = static_cast<double>(1.0L / std::sqrt(static_cast<Ext>(t) * t + 1.0L));
    s = static_cast<double>(static_cast<Ext>(c) * t);
    CheckIfNotFinite(c);
    CheckIfNotFinite(s);
  }
  const double c2 = static_cast<double>(static_cast<Ext>(c) * c);
  const double s2 = static_cast<double>(static_cast<Ext>(s) * s);
  const double cs = static_cast<double>(static_cast<Ext>(s) * c);

  const Ext kk = akk0, ll = all0, kl = akl0;
  const double akk = static_cast<double>(kk * c2 + 2.0L * kl * cs + ll * s2);
  const double all = static_cast<double>(kk * s2 - 2.0L * kl * cs + ll * c2);
  const double akl = static_cast<double>((ll - kk) * cs + (static_cast<Ext>(c2) - s2) * kl);
  // Checked before anything is written, so a fault leaves A and V as they were.
  CheckIfNotFinite(akk);
  CheckIfNotFinite(all);
  CheckIfNotFinite(akl);

  // Rows and columns k and l outside the 2 x 2 block; each m is written only
  // after both its new values are known to be sound.
  for (int m = Lb; m <= Ub; ++m) {
    if (m == k || m == l) continue;
    const Ext akm = A[k][m], alm = A[l][m];
    const double x = static_cast<double>(akm * c + alm * s);
    const double y = static_cast<double>(-akm * s + alm * c);
    CheckIfNotFinite(x);
    CheckIfNotFinite(y);
    A[k][m] = x;
    A[m][k] = x;
    A[l][m] = y;
    A[m][l] = y;
  }

  // The off-diagonal entry keeps the computed residue, not an exact zero: the
  // threshold test of later sweeps sees what the arithmetic really left.
  A[k][k] = akk;
  A[l][l] = all;
  A[k][l] = akl;
  A[l][k] = akl;

  TVector& vk = V[k];
  TVector& vl = V[l];
  for (int m = Lb; m <= Ub; ++m) {
    const Ext vkm = vk[m], vlm = vl[m];
    const double x = static_cast<double>(c * vkm + s * vlm);
    const double y = static_cast<double>(-s * vkm + c * vlm);
    CheckIfNotFinite(x);
    CheckIfNotFinite(y);
    vk[m] = x;
    vl[m] = y;
  }
}

}  // namespace detail_jacobi
using namespace detail_jacobi;

inline int JacobiEigen(TMatrix& A, int Lb, int Ub, int MaxIter, double Tol, TMatrix& V,
                       TVector& Lambda, JacobiCounters* counters) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    for (int j = Lb; j <= Ub; ++j)
      V[i][j] = i == j ? 1.0 : 0.0;
  }

  long rotations = 0;
  int count = 0;
  bool converged;
  do {
    ++count;
    // The scale of the threshold, fixed for the whole sweep from the diagonal
    // as it stands at its start.
    double sum = 0.0;
    for (int i = Lb; i <= Ub; ++i)
      sum = static_cast<double>(sum + static_cast<Ext>(A[i][i]) * A[i][i]);
    CheckFpuFaults(sum);
    Ext threshold = static_cast<Ext>(Tol) * sum;
    CheckFpuFaults(threshold);  // 0 times an infinite sum is an invalid operation

    converged = true;
    for (int k = Lb; k < Ub; ++k) {
      for (int l = k + 1; l <= Ub; ++l) {
        // Strictly greater: an element at the threshold is left alone.
        if (std::isgreater(std::fabs(static_cast<Ext>(A[k][l])), threshold)) {
          converged = false;
          Rotate(A, Lb, Ub, k, l, V);
          ++rotations;
        }
      }
    }
  } while (!converged && count <= MaxIter);

  if (counters != nullptr) {
    counters->sweeps = count;
    counters->rotations = rotations;
  }

  for (int i = Lb; i <= Ub; ++i)
    Lambda[i] = A[i][i];
  // Even a last permitted sweep that rotated nothing counts as a failure here.
  if (count > MaxIter) return kJacobiNoConvergence;

  // Selection sort, largest first; the strict comparison keeps the earliest of
  // equal values in place, so equal eigenvalues are never exchanged.
  for (int i = Lb; i < Ub; ++i) {
    int p = i;
    for (int j = i + 1; j <= Ub; ++j) {
      if (std::isgreater(Lambda[j], Lambda[p])) p = j;
    }
    if (p != i) {
      SwapReals(Lambda[i], Lambda[p]);
      SwapRows(i, p, V, Lb, Ub);
    }
  }

  // Each eigenvector turned so that its first component is not negative; the
  // negated test also turns a row whose first component is NaN.
  for (int i = Lb; i <= Ub; ++i) {
    if (!std::isgreaterequal(V[i][Lb], 0.0)) {
      for (int j = Lb; j <= Ub; ++j)
        V[i][j] = -V[i][j];
    }
  }
  return kJacobiConverged;
}

inline int PrincipalFactors(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V, TMatrix& F) {
  const int result = JacobiEigen(R, Lb, Ub, 100, 1e-6, V, Lambda, nullptr);
  if (result != kJacobiConverged) return result;
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    // A singular correlation matrix has eigenvalues that are zero in exact
    // arithmetic and come out as tiny numbers of either sign; the root of a
    // negative one would be an invalid operation, so it counts as zero.
    const double q = std::isless(Lambda[i], 0.0)
                         ? 0.0
                         : static_cast<double>(std::sqrt(static_cast<Ext>(Lambda[i])));
    for (int j = Lb; j <= Ub; ++j)
      StoreChecked(F[i][j], static_cast<Ext>(V[i][j]) * q);
  }
  return kJacobiConverged;
}

}  // namespace reference

}  // namespace vantor
