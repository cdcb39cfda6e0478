#include "numeric/matrices.h"

#include <cmath>
#include <utility>

namespace vantor {

void SizeVector(TVector& V, int Ub) {
  if (Ub < 0) {
    TVector().swap(V);
    return;
  }
  V.assign(static_cast<std::size_t>(Ub) + 1, 0.0);
}

void SizeStrVector(TStrVector& V, int Ub) {
  if (Ub < 0) {
    TStrVector().swap(V);
    return;
  }
  V.assign(static_cast<std::size_t>(Ub) + 1, std::string());
}

void SizeMatrix(TMatrix& M, int Ub1, int Ub2) {
  if (Ub1 < 0 || Ub2 < 0) {
    TMatrix().swap(M);
    return;
  }
  // Rows that already have the right length are cleared in place, which saves
  // the allocation when a reader or a calculation sizes the same matrix again.
  M.resize(static_cast<std::size_t>(Ub1) + 1);
  for (TVector& row : M)
    row.assign(static_cast<std::size_t>(Ub2) + 1, 0.0);
}

void SwapRows(int i, int k, TMatrix& M, int Lb, int Ub) {
  if (i == k) return;
  for (int j = Lb; j <= Ub; ++j)
    std::swap(M[i][j], M[k][j]);
}

double VectorMinimum(const TVector& V, int Lb, int Ub) {
  double result = V[Lb];
  for (int j = Lb + 1; j <= Ub; ++j) {
    if (!std::isgreaterequal(V[j], result)) result = V[j];  // quiet for NaN
  }
  return result;
}

}  // namespace vantor
