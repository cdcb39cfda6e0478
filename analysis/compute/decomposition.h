// The user's choice of decomposition for a method run, beside (not inside) the
// choice of preprocessing (analysis/compute/method.h): a later decomposition
// (NMF, MCR) is a new solver here, never a new preprocessing field.
#pragma once

namespace vantor {

struct Decomposition {
  // Classic: the Jacobi rotations of the classic analysis on the method's
  // covariance (at most 300 variables); Precise: LAPACK.
  enum class Solver { Classic, Precise };
  Solver solver = Solver::Precise;
};

}  // namespace vantor
