// One-based growable arrays and their sizing.
//
// Every array is allocated from index 0 to an upper bound Ub inclusive and used
// from index 1; element 0 (row 0, column 0 of a matrix) exists, is cleared by the
// sizing routines and is otherwise ignored. Arrays are values: sizing replaces
// the contents of the variable given and leaves any copy elsewhere as it was.
// Only the sizing routines allocate; no routine checks indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

using TVector = std::vector<double>;
using TIntVector = std::vector<std::int32_t>;
using TStrVector = std::vector<std::string>;  // 8-bit byte strings, never decoded
using TMatrix = std::vector<TVector>;         // M[i][j]: row i, column j; rectangular

// V gets Ub + 1 elements, all 0.0; Ub < 0 empties it and releases its storage.
void SizeVector(TVector& V, int Ub);
// V gets Ub + 1 empty strings; Ub < 0 empties it.
void SizeStrVector(TStrVector& V, int Ub);
// M gets rows 0..Ub1 of columns 0..Ub2, all 0.0; Ub1 < 0 or Ub2 < 0 empties it.
void SizeMatrix(TMatrix& M, int Ub1, int Ub2);

// Exchanges M[i][j] and M[k][j] for every column j of Lb..Ub.
void SwapRows(int i, int k, TMatrix& M, int Lb, int Ub);

// The smallest of V[Lb..Ub]: a running minimum from V[Lb] that each later element
// replaces unless it is greater than or equal (so the earlier of equal values
// stands, and a NaN replaces it and is replaced by what follows). V[Lb] when Ub <= Lb.
double VectorMinimum(const TVector& V, int Lb, int Ub);

}  // namespace vantor
