#include "numeric/jacobi.h"

#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "numeric/platform.h"
#include "numeric/worker_thread.h"

#include "numeric/fpu.h"
#include "numeric/helpers.h"

namespace vantor {

namespace {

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

// The angle of one rotation, as the eigenvector rows need it.
struct Angle {
  double c, s;
};

// Rotates the pair (k, l) of A and returns the angle for rows k and l of V. All
// new values come from the values before the rotation; A[k][l] is known to be
// above the threshold.
Angle RotateMatrix(TMatrix& A, int Lb, int Ub, int k, int l) {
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
  double* rowK = A[k].data();
  double* rowL = A[l].data();
  auto rotateColumns = [&](int first, int last) {
    for (int m = first; m <= last; ++m) {
      const Ext akm = rowK[m], alm = rowL[m];
      const double x = static_cast<double>(akm * c + alm * s);
      const double y = static_cast<double>(-akm * s + alm * c);
      if (!std::isfinite(x) || !std::isfinite(y)) [[unlikely]] {
        CheckIfNotFinite(x);
        CheckIfNotFinite(y);
      }
      rowK[m] = x;
      A[m][k] = x;
      rowL[m] = y;
      A[m][l] = y;
    }
  };
  rotateColumns(Lb, k - 1);
  rotateColumns(k + 1, l - 1);
  rotateColumns(l + 1, Ub);

  // The off-diagonal entry keeps the computed residue, not an exact zero: the
  // threshold test of later sweeps sees what the arithmetic really left.
  A[k][k] = akk;
  A[l][l] = all;
  A[k][l] = akl;
  A[l][k] = akl;
  return {c, s};
}

// Rows k and l of V turned by the angle: c and s are finite and at most 1 in
// magnitude, and the rows of V stay orthonormal, so nothing here can overflow or
// be invalid; the checks stay for the in-order path all the same.
void RotateVectors(TMatrix& V, int Lb, int Ub, int k, int l, double c, double s) {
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

// The eigenvector rows are turned on a second thread from a log of the angles,
// in the order of the rotations, while this thread goes on with the matrix: the
// matrix never reads V, so only the order of the updates of V matters, and that
// is the order of the log. Entries are handed over through a ring whose two
// counters are the only shared state.
class VectorRotator {
 public:
  VectorRotator(TMatrix& V, int Lb, int Ub) : V_(V), Lb_(Lb), Ub_(Ub) {
    worker_.emplace([this] { Run(); });
  }
  VectorRotator(const VectorRotator&) = delete;
  VectorRotator& operator=(const VectorRotator&) = delete;
  // Every logged rotation is applied before V is given back, also when the
  // matrix side ends with a fault: V then holds exactly the rotations before it.
  ~VectorRotator() { Finish(); }

  void Log(int k, int l, Angle angle) {
    // A full ring means the worker is a whole ring behind: let it catch up.
    while (logged_ - applied_.load(std::memory_order_acquire) >= kCapacity)
      std::this_thread::yield();
    ring_[logged_ & (kCapacity - 1)] = {k, l, angle};
    ++logged_;
    published_.store(logged_, std::memory_order_release);
    published_.notify_one();
  }

  // Waits until V holds every logged rotation; rethrows what the worker raised.
  void Finish() {
    if (!worker_ || !worker_->Running()) return;
    published_.store(logged_ | kFinished, std::memory_order_release);
    published_.notify_one();
    std::exception_ptr error = worker_->Join();
    if (error && std::uncaught_exceptions() == 0) std::rethrow_exception(error);
  }

 private:
  static constexpr long kCapacity = 1 << 12;
  static constexpr long kFinished = 1L << 62;
  struct Entry {
    int k, l;
    Angle angle;
  };

  void Run() {
    long done = 0;
    {
      for (;;) {
        long published = published_.load(std::memory_order_acquire);
        long available = published & ~kFinished;
        if (done == available) {
          if (published & kFinished) return;
          // Spin a little (the next rotation is usually microseconds away),
          // then sleep until the matrix side publishes more.
          bool more = false;
          for (int spin = 0; spin < 256 && !more; ++spin) {
            VANTOR_CPU_PAUSE();
            more = published_.load(std::memory_order_acquire) != published;
          }
          if (!more) published_.wait(published, std::memory_order_acquire);
          continue;
        }
        for (; done < available; ++done) {
          const Entry& e = ring_[done & (kCapacity - 1)];
          RotateVectors(V_, Lb_, Ub_, e.k, e.l, e.angle.c, e.angle.s);
          if ((done & 15) == 15) applied_.store(done + 1, std::memory_order_release);
        }
        applied_.store(done, std::memory_order_release);
      }
    }
  }

  TMatrix& V_;
  const int Lb_, Ub_;
  std::unique_ptr<Entry[]> ring_ = std::make_unique<Entry[]>(kCapacity);
  long logged_ = 0;  // the matrix side's own count
  alignas(64) std::atomic<long> published_{0};
  alignas(64) std::atomic<long> applied_{0};
  std::optional<WorkerThread> worker_;  // last: started once the state above exists
};

// Below this size the rotations are too short for a second thread to pay off.
constexpr int kThreadedSize = 48;

}  // namespace

int JacobiEigen(TMatrix& A, int Lb, int Ub, int MaxIter, double Tol, TMatrix& V, TVector& Lambda,
                JacobiCounters* counters) {
  ClearFpuFaults();
  for (int i = Lb; i <= Ub; ++i) {
    for (int j = Lb; j <= Ub; ++j)
      V[i][j] = i == j ? 1.0 : 0.0;
  }

  std::optional<VectorRotator> rotator;
  if (Ub - Lb + 1 >= kThreadedSize) {
    try {
      rotator.emplace(V, Lb, Ub);
    } catch (const std::system_error&) {
      // No thread to be had: the eigenvectors are turned here, as for small sizes.
    }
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
          const Angle angle = RotateMatrix(A, Lb, Ub, k, l);
          if (rotator)
            rotator->Log(k, l, angle);
          else
            RotateVectors(V, Lb, Ub, k, l, angle.c, angle.s);
          ++rotations;
        }
      }
    }
  } while (!converged && count <= MaxIter);
  if (rotator) rotator->Finish();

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

int PrincipalFactors(TMatrix& R, int Lb, int Ub, TVector& Lambda, TMatrix& V, TMatrix& F) {
  const int result = JacobiEigen(R, Lb, Ub, 100, 1e-6, V, Lambda);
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

}  // namespace vantor
